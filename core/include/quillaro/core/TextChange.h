#pragma once

#include <cstddef>
#include <string>

namespace quillaro {

// One edit of a UTF-8 text in bytes: `removed` bytes from `from` gave way to `inserted`. The
// editor hands these on rather than the whole text, so that a key costs the same in a script of
// any length.
struct TextChange {
    std::size_t from = 0;
    std::size_t removed = 0;
    std::string inserted;

    // Makes the change in `text`; a range beyond the text is clamped to it.
    void apply(std::string& text) const;

    bool operator==(const TextChange&) const = default;
};

}  // namespace quillaro
