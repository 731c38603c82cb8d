/*
 * Chooses the display for the cueline. A remembered display wins if it is listed, then comes the
 * first external one that looks like a cue display by its hardware ids or name, then the first
 * external one of any kind. A built-in display is therefore returned only when it is the
 * remembered one.
 */
#include "quillaro/core/DisplaySelector.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "quillaro/core/Text.h"

namespace quillaro {
namespace {

struct Hardware {
    std::uint32_t vendor;
    std::uint32_t model;
    bool operator==(const Hardware&) const = default;
};

struct HardwareHash {
    std::size_t operator()(const Hardware& h) const noexcept {
        // The vendor fills the upper 32 bits and the model the lower, so different pairs give
        // different keys. The vendor must be widened before the shift, as shifting a 32-bit value
        // by 32 is undefined.
        return std::hash<std::uint64_t>{}((std::uint64_t(h.vendor) << 32) | h.model);
    }
};

// Known cue-display monitors; a function-local static is built once, safely from any thread.
const std::unordered_set<Hardware, HardwareHash>& knownHardware() {
    static const std::unordered_set<Hardware, HardwareHash> known{{0x2489, 0x3311}};
    return known;
}

// Keywords must be lower case, because they are searched for in the lowercased name; a match
// anywhere in it counts.
constexpr std::array<std::string_view, 3> nameKeywords{"prompter", "elgato", "prom."};

bool looksLikeCueline(const DisplayTarget& target) {
    // Known hardware matches whatever name the display reports.
    if (knownHardware().contains(Hardware{target.vendorID, target.modelID})) return true;
    const std::string name = text::lowercased(target.name);
    return std::any_of(nameKeywords.begin(), nameKeywords.end(),
                       [&](std::string_view keyword) { return name.find(keyword) != std::string::npos; });
}

}  // namespace

bool DisplaySelector::isLikelyCueline(const DisplayTarget& target) {
    return !target.isBuiltin && looksLikeCueline(target);
}

std::optional<DisplayTarget> DisplaySelector::preferred(const std::vector<DisplayTarget>& targets,
                                                        std::optional<std::uint32_t> remembered) {
    if (remembered) {
        auto it = std::find_if(targets.begin(), targets.end(), [&](const DisplayTarget& t) { return t.id == *remembered; });
        if (it != targets.end()) return *it;
    }
    auto likely = std::find_if(targets.begin(), targets.end(),
                               [](const DisplayTarget& t) { return !t.isBuiltin && looksLikeCueline(t); });
    if (likely != targets.end()) return *likely;
    auto external = std::find_if(targets.begin(), targets.end(), [](const DisplayTarget& t) { return !t.isBuiltin; });
    if (external != targets.end()) return *external;
    return std::nullopt;
}

}  // namespace quillaro
