#pragma once

#include <string>

#include "quillaro/core/IndexRange.h"

namespace quillaro {

// One matching token of a script. Several tokens may come from one source word ("don't" is
// "do" and "not"); all of them carry that word's character range.
struct ScriptToken {
    int index = 0;            // its own position in Script::tokens()
    std::string text;         // the normalised token (matchTokens)
    IndexRange sourceRange;   // characters of the source word

    bool operator==(const ScriptToken&) const = default;
};

}  // namespace quillaro
