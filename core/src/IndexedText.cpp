/*
 * Keeps UTF-8 text together with marks, each pairing a byte position with the UTF-16 offset there,
 * so an offset is turned into a byte position by scanning from the nearest mark instead of from
 * the start. The constructor lays the marks, change() turns a UTF-16 edit into a byte edit without
 * touching the text, and apply() carries out a byte edit and repairs marks and length. The marks
 * stay sorted and sit on lead bytes, which the binary searches rely on.
 */
#include "quillaro/core/IndexedText.h"

#include <algorithm>

namespace quillaro {

namespace {

bool isLead(unsigned char byte) { return (byte & 0xC0) != 0x80; }
// A character's units are all counted at its lead byte: C3 A9 gives 1 + 0, and the four bytes F0
// 9F 98 80 give 2 + 0 + 0 + 0, a surrogate pair.
int unitsOf(unsigned char byte) { return isLead(byte) ? (byte >= 0xF0 && byte < 0xF8 ? 2 : 1) : 0; }

}  // namespace

int IndexedText::utf16Units(const char* from, const char* to) {
    int units = 0;
    for (; from < to; ++from) units += unitsOf(static_cast<unsigned char>(*from));
    return units;
}

IndexedText::IndexedText(std::string text) : text_(std::move(text)) {
    mark(0, text_.size());
    const Mark& last = marks_.back();
    length_ = last.utf16 + utf16Units(text_.data() + last.byte, text_.data() + text_.size());
}

// Scans from mark number at up to byte to. New marks are gathered first and inserted together, so
// the later marks shift only once.
void IndexedText::mark(std::size_t at, std::size_t to) {
    std::vector<Mark> added;
    Mark place = marks_[at];
    std::size_t last = place.byte;
    for (std::size_t i = place.byte; i < to; ++i) {
        const auto byte = static_cast<unsigned char>(text_[i]);
        if (isLead(byte) && i - last >= stride) {
            added.push_back({place.utf16, i});
            last = i;
        }
        place.utf16 += unitsOf(byte);
    }
    marks_.insert(marks_.begin() + std::ptrdiff_t(at + 1), added.begin(), added.end());
}

// An offset inside a surrogate pair rounds down to the start of its character. In "a", a four-byte
// character, "b", offset 2 gives byte 1 and offset 3 gives byte 5.
std::size_t IndexedText::byteOffset(int utf16Offset) const {
    const int target = std::clamp(utf16Offset, 0, length_);
    const auto after = std::upper_bound(marks_.begin(), marks_.end(), target,
                                        [](int u, const Mark& m) { return u < m.utf16; });
    const Mark& from = *(after - 1);
    std::size_t i = from.byte;
    int at = from.utf16;
    for (; i < text_.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text_[i]);
        if (!isLead(byte)) continue;
        if (at + unitsOf(byte) > target) break;
        at += unitsOf(byte);
    }
    return i;
}

TextChange IndexedText::change(int from, int removed, std::string inserted) const {
    const std::size_t start = byteOffset(from);
    const std::size_t end = byteOffset(from + std::max(removed, 0));
    return TextChange{start, end - start, std::move(inserted)};
}

void IndexedText::apply(const TextChange& change) {
    const std::size_t from = std::min(change.from, text_.size());
    const std::size_t end = from + std::min(change.removed, text_.size() - from);
    // The units must be counted before the replace, while the removed bytes still exist.
    const int removedUnits = utf16Units(text_.data() + from, text_.data() + end);
    const int insertedUnits = utf16Units(change.inserted.data(), change.inserted.data() + change.inserted.size());
    text_.replace(from, end - from, change.inserted);
    length_ += insertedUnits - removedUnits;

    // Marks in the replaced stretch go; those after it move with the text behind them.
    const auto byByte = [](const Mark& m, std::size_t b) { return m.byte < b; };
    // The search is strict, so a mark exactly at from stays: the text before it is unchanged.
    const auto first = std::upper_bound(marks_.begin(), marks_.end(), from,
                                        [](std::size_t b, const Mark& m) { return b < m.byte; });
    const auto last = std::lower_bound(first, marks_.end(), end, byByte);
    const auto at = std::size_t(marks_.erase(first, last) - marks_.begin());
    for (auto m = marks_.begin() + std::ptrdiff_t(at); m != marks_.end(); ++m) {
        // Surviving marks lie at or after end, so the subtraction cannot wrap. Replacing bytes 10
        // to 14 with six bytes moves a mark from 14 to 16.
        m->byte = m->byte - (end - from) + change.inserted.size();
        m->utf16 += insertedUnits - removedUnits;
    }
    // A long insertion gets marks of its own.
    const std::size_t next = at < marks_.size() ? marks_[at].byte : text_.size();
    if (next - marks_[at - 1].byte > 2 * stride) mark(at - 1, next);
}

}  // namespace quillaro
