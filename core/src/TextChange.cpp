/*
 * Replaces a range of bytes, clamped to the text, so a start beyond the end appends instead of
 * making replace throw.
 */
#include "quillaro/core/TextChange.h"

#include <algorithm>

namespace quillaro {

void TextChange::apply(std::string& text) const {
    const std::size_t at = std::min(from, text.size());
    text.replace(at, std::min(removed, text.size() - at), inserted);
}

}  // namespace quillaro
