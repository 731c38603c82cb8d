#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillaro {

// One connected screen, as the application describes it from the platform's screen list.
struct DisplayTarget {
    std::uint32_t id = 0;  // the platform's display identifier
    std::string name;      // localised name
    double width = 0;      // frame size in points, shown in the screen menu only
    double height = 0;
    bool isBuiltin = false;
    std::uint32_t vendorID = 0;
    std::uint32_t modelID = 0;

    bool operator==(const DisplayTarget&) const = default;
};

// Recognises cue-display hardware and picks the screen for the cue display.
struct DisplaySelector {
    DisplaySelector() = delete;

    // Never a built-in screen; a known vendor and model, or a name with a cue-display keyword.
    static bool isLikelyCueline(const DisplayTarget& target);
    // The remembered screen when connected (built-in or not), else the first likely cue display,
    // else the first external screen; nothing when every screen is built in.
    static std::optional<DisplayTarget> preferred(const std::vector<DisplayTarget>& targets,
                                                  std::optional<std::uint32_t> remembered);
};

}  // namespace quillaro
