#include "quillaro/core/IndexedText.h"

#include <random>

#include <gtest/gtest.h>

using namespace quillaro;

namespace {

// The byte of every UTF-16 offset, walked from the start.
std::vector<std::size_t> walkedBytes(const std::string& text) {
    std::vector<std::size_t> bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) == 0x80) continue;
        bytes.push_back(i);
        if (b >= 0xF0 && b < 0xF8) bytes.push_back(i);  // the low surrogate maps to the pair's start
    }
    bytes.push_back(text.size());
    return bytes;
}

// Every offset of a short text; the ends and a sample of a long one.
void expectMapsLikeAWalk(const IndexedText& text, std::mt19937& random) {
    const auto bytes = walkedBytes(text.text());
    ASSERT_EQ(text.utf16Length(), int(bytes.size()) - 1);
    const std::size_t count = bytes.size();
    for (std::size_t i = 0; i < std::min<std::size_t>(count, 300); ++i) {
        const std::size_t u = count <= 300 ? i : i < 2 ? i * (count - 1) : random() % count;
        ASSERT_EQ(text.byteOffset(int(u)), bytes[u]) << "offset " << u;
    }
}

}  // namespace

TEST(IndexedText, MapsUTF16OffsetsToBytes) {
    struct Case {
        std::string text;
        int utf16;
        std::size_t byte;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 2, 2},
        {"abc", 9, 3},            // clamped
        {"abc", -1, 0},
        {"\u00e9a", 1, 2},        // two-byte character
        {"\u2019a", 1, 3},        // three bytes, one unit
        {"\U0001F600a", 2, 4},    // a surrogate pair
        {"\U0001F600a", 1, 0},    // inside the pair: its start
        {"a\xff" "b", 2, 2},      // a stray byte counts one unit
        {"a\x80" "b", 1, 2},      // a stray continuation counts none
    };
    for (const Case& c : cases) EXPECT_EQ(IndexedText(c.text).byteOffset(c.utf16), c.byte) << c.text << " @" << c.utf16;
    EXPECT_EQ(IndexedText("\U0001F600\u00e9").utf16Length(), 3);
}

TEST(IndexedText, ChangesCountInUTF16AndApplyInBytes) {
    IndexedText text("Caf\u00e9 \U0001F600 bar");
    const TextChange change = text.change(3, 4, "e!");
    EXPECT_EQ(change, (TextChange{3, 7, "e!"}));
    text.apply(change);
    EXPECT_EQ(text.text(), "Cafe! bar");
    EXPECT_EQ(text.utf16Length(), 9);

    std::string plain = "abc";
    TextChange{7, 3, "d"}.apply(plain);  // beyond the end: clamped
    EXPECT_EQ(plain, "abcd");
}

TEST(IndexedText, KeepsMappingThroughManyEditsOfALongText) {
    const std::vector<std::string> pieces = {"a", " ", "\n", "\u00e9", "\u2019", "\U0001F600", "\u4f60", "\r\n"};
    std::mt19937 random(61);
    const auto piece = [&] { return pieces[random() % pieces.size()]; };
    std::string start;
    while (start.size() < 5 * IndexedText::stride) start += piece();
    IndexedText text(start);
    expectMapsLikeAWalk(text, random);
    for (int round = 0; round < 300; ++round) {
        const int length = text.utf16Length();
        const int from = int(random() % std::uint32_t(length + 1));
        const int removed = round % 50 == 7 ? length / 2 : int(random() % 4);
        std::string inserted;
        const int pieceCount = round % 40 == 3 ? int(3 * IndexedText::stride) : int(random() % 3);
        for (int i = 0; i < pieceCount; ++i) inserted += piece();
        const TextChange change = text.change(from, removed, inserted);
        std::string expected = text.text();
        change.apply(expected);
        text.apply(change);
        ASSERT_EQ(text.text(), expected);
        expectMapsLikeAWalk(text, random);
    }
}
