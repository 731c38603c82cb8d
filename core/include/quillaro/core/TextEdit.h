#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/core/IndexRange.h"

namespace quillaro {

// One replacement of a range of characters (extended grapheme clusters, not UTF-16 units).
struct TextEdit {
    IndexRange range;                    // in the text before the edit
    std::string replacement;
    std::optional<IndexRange> selection;  // in the text after the edit, where the editor selects

    // The text with range replaced. A range that does not fit the text (an edit computed from
    // another text) is clamped to it.
    std::string applied(std::string_view text) const;

    bool operator==(const TextEdit&) const = default;
};

}  // namespace quillaro
