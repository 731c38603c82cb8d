/*
 * Replaces a range counted in characters, not bytes, by looking up its ends among the character
 * boundaries and joining the text around them.
 */
#include "quillaro/core/TextEdit.h"

#include <algorithm>

#include "quillaro/core/Text.h"

namespace quillaro {

std::string TextEdit::applied(std::string_view text) const {
    const auto b = text::characterBoundaries(text);
    const int n = static_cast<int>(b.size()) - 1;
    const int lower = std::clamp(range.lowerBound, 0, n);
    // The lower end is the minimum here, so a reversed range such as 5 to 2 becomes an insertion
    // at 5.
    const int upper = std::clamp(range.upperBound, lower, n);
    std::string out;
    out.reserve(text.size() + replacement.size());
    out.append(text.substr(0, b[static_cast<std::size_t>(lower)]));
    out.append(replacement);
    out.append(text.substr(b[static_cast<std::size_t>(upper)]));
    return out;
}

}  // namespace quillaro
