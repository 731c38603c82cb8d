#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quillaro/core/TextChange.h"

namespace quillaro {

// A UTF-8 text that finds the byte of a UTF-16 offset without reading it from the start, also
// while it is edited: it keeps a mark (UTF-16 offset, byte) about every `stride` bytes and moves
// the marks with each change. A text view counts in UTF-16 units, the script in bytes; at the end
// of a 20 MiB script a walk from the start would cost more than a key may.
//
// A byte that is no UTF-8 lead counts as no unit; a lead byte counts one unit (two for a four-byte
// sequence), so a text that is not well-formed still maps every offset somewhere in it.
class IndexedText {
public:
    static constexpr std::size_t stride = 4096;

    IndexedText() = default;
    explicit IndexedText(std::string text);

    const std::string& text() const { return text_; }
    // The text's length in UTF-16 units.
    int utf16Length() const { return length_; }
    // The byte where the character at a UTF-16 offset starts (clamped to the text); an offset
    // inside a surrogate pair gives the pair's start.
    std::size_t byteOffset(int utf16Offset) const;
    // The change that replaces `removed` UTF-16 units from `from` with `inserted`.
    TextChange change(int from, int removed, std::string inserted) const;
    // Makes a change (on character boundaries, as change() gives them).
    void apply(const TextChange& change);

    // UTF-16 units of a stretch of UTF-8.
    static int utf16Units(const char* from, const char* to);

private:
    struct Mark {
        int utf16;
        std::size_t byte;
    };
    // Marks every stride bytes over [from, to) of the text, after the mark at `at`.
    void mark(std::size_t at, std::size_t to);

    std::string text_;
    std::vector<Mark> marks_{{0, 0}};
    int length_ = 0;
};

}  // namespace quillaro
