#include "quillaro/core/LibraryNaming.h"

#include <unordered_set>

#include "LibraryNamingText.h"
#include "quillaro/core/Text.h"

namespace quillaro {

namespace {

// C0 and C1 control characters and DEL: a NUL would cut a path short, the others are invisible.
bool isControl(std::string_view character) {
    if (character.empty()) return false;
    const char32_t c = text::firstScalar(character);
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string LibraryNaming::sanitize(std::string_view proposed) {
    std::string name = cleaned(proposed);
    return name.empty() ? std::string(fallback) : name;
}

std::string LibraryNaming::cleaned(std::string_view proposed) {
    std::string kept;
    for (const auto& character : text::characters(proposed)) {
        if (character == "/" || character == ":" || text::isLineBreak(character) || isControl(character)) continue;
        kept += character;
    }
    std::string name = naming::trimmingSpacesAndTabs(kept);
    // Leading full stops would hide the item, also behind a space (". .x" must not become ".x").
    // A full stop carrying a combining mark is another character and stays.
    for (;;) {
        const auto characters = text::characterBoundaries(name);
        std::size_t first = 0;
        while (first + 1 < characters.size() &&
               name.compare(characters[first], characters[first + 1] - characters[first], ".") == 0) {
            ++first;
        }
        if (first == 0) break;
        name = naming::trimmingSpacesAndTabs(std::string_view(name).substr(characters[first]));
    }
    const auto boundaries = text::characterBoundaries(name);
    if (boundaries.size() - 1 > maximumLength) {
        name = naming::trimmingSpacesAndTabs(std::string_view(name).substr(0, boundaries[maximumLength]));
    }
    return name;
}

std::string LibraryNaming::unique(std::string_view proposed, std::span<const std::string> existing) {
    const std::string base = sanitize(proposed);
    std::unordered_set<std::string> taken;
    for (const auto& name : existing) taken.insert(text::lowercased(name));
    if (!taken.contains(text::lowercased(base))) return base;
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!taken.contains(text::lowercased(candidate))) return candidate;
    }
}

std::string LibraryNaming::copyName(std::string_view of, std::span<const std::string> existing) {
    return unique(sanitize(of) + " copy", existing);
}

}  // namespace quillaro
