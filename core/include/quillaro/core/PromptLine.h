#pragma once

#include <optional>
#include <string>

#include "quillaro/core/IndexRange.h"

namespace quillaro {

// One laid-out line of the cue display. Blank and heading lines have empty ranges at the
// position where the following content begins.
struct PromptLine {
    std::string text;                    // words joined by single spaces, without the indent
    IndexRange tokenRange;               // Script::tokens()
    IndexRange wordRange;                // Script::words()
    int indent = 0;                      // leading spaces of the source line
    std::optional<std::string> heading;  // the chapter title of a heading line

    // No words: blank lines and heading lines.
    bool isBlank() const { return wordRange.isEmpty(); }

    bool operator==(const PromptLine&) const = default;
};

}  // namespace quillaro
