#pragma once

#include <string>
#include <string_view>

#include "quillaro/core/IndexRange.h"

namespace quillaro {

// A heading line: after any spaces and tabs it starts with the marker, and its title (the rest,
// trimmed of whitespace) is not empty.
struct ScriptHeading {
    std::string title;
    IndexRange sourceRange;   // the whole line, indentation included, without its line break
    int wordIndex = 0;        // first body word after it; words.count when none follows
    int firstToken = 0;       // first token after it; tokens.count when none follows
    int breaksBefore = 0;     // line breaks since the previous word or heading line

    bool operator==(const ScriptHeading&) const = default;
};

namespace ScriptHeadings {
// A number sign and one space.
inline constexpr std::string_view marker = "# ";
}  // namespace ScriptHeadings

}  // namespace quillaro
