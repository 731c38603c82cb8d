#pragma once

// The "spaces and tabs" of names: White_Space without the line breaks (the Zs category plus the
// tab), judged on each character's first scalar.

#include <string>
#include <string_view>

#include "quillaro/core/Text.h"

namespace quillaro::naming {

inline bool isSpaceOrTab(std::string_view character) {
    return text::isWhitespace(character) && !text::isLineBreak(character);
}

inline std::string trimmingSpacesAndTabs(std::string_view text) {
    const auto b = text::characterBoundaries(text);
    std::size_t first = 0, last = b.size() - 1;  // characters [first, last)
    while (first < last && isSpaceOrTab(text.substr(b[first], b[first + 1] - b[first]))) ++first;
    while (last > first && isSpaceOrTab(text.substr(b[last - 1], b[last] - b[last - 1]))) --last;
    return std::string(text.substr(b[first], b[last] - b[first]));
}

}  // namespace quillaro::naming
