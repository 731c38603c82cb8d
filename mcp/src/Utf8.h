#pragma once

// UTF-8 checks the protocol needs at its edges: input lines may hold any bytes, and file names
// that reach an answer may too.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillaro::utf8 {

struct Step {
    char32_t codePoint;  // U+FFFD for an invalid sequence
    std::size_t length;  // bytes consumed: the sequence, or the maximal invalid subpart (>= 1)
    bool valid;
};

// Decodes the sequence at the start of a non-empty text.
Step decode(std::string_view text);

// The text with every invalid sequence replaced by U+FFFD.
std::string sanitized(std::string_view text);

void appendCodePoint(std::string& out, char32_t codePoint);

}  // namespace quillaro::utf8
