/*
 * Splits a text once, in the constructor, into headings, body words and match tokens, and
 * afterwards only answers lookups. Positions are counted in characters, and two tables translate
 * them to byte and UTF-16 offsets. Words refer to ranges of tokens, and tokens refer back to the
 * characters of their word. Headings are kept apart from the words and record which word and token
 * follow them. Everything is stored in text order, which the binary searches depend on.
 */
#include "quillaro/core/Script.h"

#include <algorithm>
#include <cstdint>

#include "quillaro/core/Text.h"
#include "quillaro/core/WordNormaliser.h"

namespace quillaro {
namespace {

// Bit flags, since a line break is white space too.
enum : std::uint8_t { whitespaceClass = 1, lineBreakClass = 2 };

// How many entries of a sorted array are not greater than the value: an upper bound written
// without branches, since the editor converts offsets on every caret move.
std::size_t countNotGreater(const std::vector<int>& sorted, int value) {
    const int* base = sorted.data();
    std::size_t n = sorted.size();
    if (n == 0) return 0;
    // The answer stays within the n entries from base. For 0, 1, 3, 4 and the value 3, base moves
    // to the third entry, n falls to 2 and then 1, and the result is 2 + 1 = 3.
    while (n > 1) {
        const std::size_t half = n / 2;
        base = base[half] <= value ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - sorted.data()) + (*base <= value ? 1 : 0);
}

}  // namespace

std::vector<std::string> ScriptCharacters::strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    // Copies each character, so the strings do not depend on the script's text.
    for (auto c : *this) out.emplace_back(c);
    return out;
}

Script::Script(std::string text) : text_(std::move(text)) {
    // 1. Characters, their classes, byte and UTF-16 offsets.
    byteOffsets_ = text::characterBoundaries(text_);
    const int n = characterCount();
    const ScriptCharacters chars = characters();
    std::vector<std::uint8_t> classes(static_cast<std::size_t>(n));
    // One entry more than there are characters, so the end of the text has an offset as well.
    utf16Offsets_.assign(static_cast<std::size_t>(n) + 1, 0);
    std::size_t runs = 0;  // of characters that are not white space: the words at most
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string_view c = chars[at];
        std::uint8_t k = 0;
        int units = 1;
        if (c.size() == 1) {  // an ASCII character
            const char b = c[0];
            if (b == ' ' || b == '\t') k = whitespaceClass;
            else if (b >= 0x0A && b <= 0x0D) k = whitespaceClass | lineBreakClass;
        } else {
            // The first scalar decides for the whole character. CR LF is a single character, so it
            // is classed once and takes two UTF-16 units.
            const char32_t first = text::firstScalar(c);
            if (text::isWhitespace(first)) k |= whitespaceClass;
            if (text::isLineBreak(first)) k |= lineBreakClass;
            units = static_cast<int>(text::utf16Length(c));
        }
        classes[at] = k;
        // Counts a run at its first character only.
        if (!(k & whitespaceClass) && (i == 0 || (classes[at - 1] & whitespaceClass))) ++runs;
        // Running totals: "a", a character of two units and "b" give 0, 1, 3, 4.
        utf16Offsets_[at + 1] = utf16Offsets_[at] + units;
    }
    auto isWhitespace = [&](int i) { return (classes[static_cast<std::size_t>(i)] & whitespaceClass) != 0; };
    auto isLineBreak = [&](int i) { return (classes[static_cast<std::size_t>(i)] & lineBreakClass) != 0; };
    // Line breaks between two positions. The words and headings below ask in text order, each
    // range starting where the last one ended or later, so one count running along the text
    // answers them all, without a table as long as the text.
    int countedTo = 0, counted = 0;
    auto breaksBefore = [&](int position) {
        for (; countedTo < position; ++countedTo) counted += isLineBreak(countedTo) ? 1 : 0;
        return counted;
    };
    auto breaksBetween = [&](int from, int to) {
        // Has to be read before the call below, which moves the shared count on to the later
        // position.
        const int before = breaksBefore(from);
        return breaksBefore(to) - before;
    };

    // 2. Heading lines.
    std::vector<ScriptHeading> headings;
    // Goes line by line, and leaves through the break once a line reaches the end of the text.
    for (int lineStart = 0;;) {
        int lineEnd = lineStart;
        while (lineEnd < n && !isLineBreak(lineEnd)) ++lineEnd;
        int p = lineStart;
        while (p < lineEnd && (chars[static_cast<std::size_t>(p)] == " " ||
                               chars[static_cast<std::size_t>(p)] == "\t"))
            ++p;
        // Only a single "#" followed by a space makes a heading; "##" and "#x" remain body text.
        if (p + 1 < lineEnd && chars[static_cast<std::size_t>(p)] == "#" &&
            chars[static_cast<std::size_t>(p + 1)] == " ") {
            std::string title = text::trimmingWhitespace(std::string_view(text_).substr(
                byteOffsets_[static_cast<std::size_t>(p + 2)],
                byteOffsets_[static_cast<std::size_t>(lineEnd)] - byteOffsets_[static_cast<std::size_t>(p + 2)]));
            // The range covers the whole line without its break. The three zeros are filled in by
            // emitHeadingsBefore, once the words ahead of the heading are known.
            if (!title.empty()) headings.push_back({std::move(title), {lineStart, lineEnd}, 0, 0, 0});
        }
        if (lineEnd >= n) break;
        lineStart = lineEnd + 1;
    }

    // 3.–6. Body words with their tokens, merged with the headings in text order.
    words_.reserve(runs);
    // A guess that leaves room for words giving several tokens; the vector can still grow.
    tokens_.reserve(runs + runs / 4);
    std::size_t nextHeading = 0;
    int previousEnd = 0;
    // Gives each heading that starts before the position the index of the next word and token to
    // be added. Moving previousEnd to the heading's end makes the next word count its breaks from
    // there: in "# A" followed by a line "hi", the word has one break before it.
    auto emitHeadingsBefore = [&](int position) {
        while (nextHeading < headings.size() && headings[nextHeading].sourceRange.lowerBound < position) {
            auto& h = headings[nextHeading++];
            h.wordIndex = static_cast<int>(words_.size());
            h.firstToken = static_cast<int>(tokens_.size());
            h.breaksBefore = breaksBetween(previousEnd, h.sourceRange.lowerBound);
            previousEnd = h.sourceRange.upperBound;
        }
    };
    std::size_t headingForWords = 0;  // the first heading whose line does not end before the word
    for (int i = 0; i < n;) {
        if (isWhitespace(i)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && !isWhitespace(i)) ++i;
        const int end = i;

        // Word starts only increase, so this index never has to go back.
        while (headingForWords < headings.size() && headings[headingForWords].sourceRange.upperBound <= start)
            ++headingForWords;
        // Words on a heading line are part of its title and give no body words or tokens.
        if (headingForWords < headings.size() && headings[headingForWords].sourceRange.contains(start)) continue;

        // Must run before the word and its tokens are added, or the headings would point past
        // them.
        emitHeadingsBefore(start);

        const IndexRange range{start, end};
        const std::string_view wordText = std::string_view(text_).substr(
            byteOffsets_[static_cast<std::size_t>(start)],
            byteOffsets_[static_cast<std::size_t>(end)] - byteOffsets_[static_cast<std::size_t>(start)]);
        const int firstToken = static_cast<int>(tokens_.size());
        // One word can give several tokens, which then share its source range.
        for (auto& t : matchTokens(wordText))
            tokens_.push_back({static_cast<int>(tokens_.size()), std::move(t), range});

        int indent = 0;
        // Walks back to the line's start. Only the first word of a line gets an indent, as meeting
        // any other text resets it to 0. Two spaces and a tab give 6.
        for (int p = start - 1; p >= 0; --p) {
            if (isLineBreak(p)) break;
            if (!isWhitespace(p)) {
                indent = 0;
                break;
            }
            indent += chars[static_cast<std::size_t>(p)] == "\t" ? 4 : 1;
        }
        words_.push_back({std::string(wordText), {firstToken, static_cast<int>(tokens_.size())},
                          breaksBetween(previousEnd, start), indent});
        previousEnd = end;
    }
    // No word follows the last headings, so a position beyond every line start releases them, with
    // indexes equal to the final counts.
    emitHeadingsBefore(n + 1);
    headings_ = std::move(headings);

    tokenStartsUTF16_.reserve(tokens_.size());
    // Tokens are in text order, so these starts ascend as the search in tokenAtUTF16 needs.
    for (const auto& t : tokens_) tokenStartsUTF16_.push_back(utf16Offset(t.sourceRange.lowerBound));
}

std::optional<ScriptToken> Script::tokenAt(int index) const {
    if (index < 0 || index >= static_cast<int>(tokens_.size())) return std::nullopt;
    return tokens_[static_cast<std::size_t>(index)];
}

int Script::utf16Offset(int characterIndex) const {
    // The count itself is allowed, and gives the offset of the text's end.
    const int i = std::clamp(characterIndex, 0, characterCount());
    return utf16Offsets_[static_cast<std::size_t>(i)];
}

std::optional<UTF16Range> Script::utf16Range(int tokenIndex) const {
    const auto token = tokenAt(tokenIndex);
    if (!token) return std::nullopt;
    const int location = utf16Offset(token->sourceRange.lowerBound);
    return UTF16Range{location, utf16Offset(token->sourceRange.upperBound) - location};
}

int Script::characterIndex(int utf16Offset) const {
    if (utf16Offset < 0) return 0;
    // The first offset is 0, so at least one entry is counted and the result is not negative. An
    // offset inside a character gives that character: with 0, 1, 3, 4, offset 2 gives index 1.
    return static_cast<int>(countNotGreater(utf16Offsets_, utf16Offset)) - 1;
}

std::optional<int> Script::tokenAtUTF16(int offset) const {
    if (tokens_.empty() || offset < 0) return std::nullopt;
    // The first token that starts after the offset; the one before it is the answer.
    const std::size_t after = countNotGreater(tokenStartsUTF16_, offset);
    // An offset ahead of the first token gives token 0. Tokens of one word share a start, so the
    // loop steps back to the first of them: with starts 0, 4, 4, 9, offset 5 gives token 1.
    std::size_t i = after == 0 ? 0 : after - 1;
    while (i > 0 && tokenStartsUTF16_[i - 1] == tokenStartsUTF16_[i]) --i;
    return static_cast<int>(i);
}

std::string Script::substring(IndexRange range) const {
    const int lower = std::clamp(range.lowerBound, 0, characterCount());
    // Clamped from lower upwards, so a reversed range gives an empty text.
    const int upper = std::clamp(range.upperBound, lower, characterCount());
    const auto from = byteOffsets_[static_cast<std::size_t>(lower)];
    return text_.substr(from, byteOffsets_[static_cast<std::size_t>(upper)] - from);
}

}  // namespace quillaro
