#pragma once

#include <string>

#include "quillaro/core/IndexRange.h"

namespace quillaro {

// One whitespace-separated body word of a script, as the cue display lays it out.
struct ScriptWord {
    std::string text;         // exactly as in the text, punctuation included
    IndexRange tokenRange;    // tokens made from it; empty for punctuation only
    int breaksBefore = 0;     // line breaks since the previous word or heading line
    int indent = 0;           // width of the whitespace before it when it starts a line (tab 4)

    bool operator==(const ScriptWord&) const = default;
};

}  // namespace quillaro
