/*
 * Checks how Script cuts text into characters, headings, words and tokens, and how it converts
 * between character indices and UTF-16 offsets. The tests build scripts from short literals and
 * compare the resulting tables with positions counted by hand. Words keep their text as written,
 * while tokens are the normalised pieces that a word yields, possibly none; each word points at
 * its tokens through a range. Many tests also pass their script to a shared helper that checks how
 * these tables must fit together.
 */
#include "quillaro/core/Script.h"

#include <gtest/gtest.h>

#include "quillaro/core/SafeIndex.h"

using namespace quillaro;

namespace {

std::vector<std::string> wordTexts(const Script& s) {
    std::vector<std::string> out;
    for (const auto& w : s.words()) out.push_back(w.text);
    return out;
}

std::vector<std::string> tokenTexts(const Script& s) {
    std::vector<std::string> out;
    for (const auto& t : s.tokens()) out.push_back(t.text);
    return out;
}

// The invariants every built script keeps.
void expectInvariants(const Script& s) {
    for (std::size_t i = 0; i < s.tokens().size(); ++i) {
        EXPECT_EQ(s.tokens()[i].index, static_cast<int>(i));
        // Equal starts are allowed because one word can give several tokens with the same source
        // range, as "don't" does.
        if (i > 0) {
            EXPECT_LE(s.tokens()[i - 1].sourceRange.lowerBound, s.tokens()[i].sourceRange.lowerBound);
        }
    }
    int next = 0;
    for (const auto& w : s.words()) {
        EXPECT_EQ(w.tokenRange.lowerBound, next);
        next = w.tokenRange.upperBound;
    }
    EXPECT_EQ(next, static_cast<int>(s.tokens().size()));
    // Heading titles yield no tokens, so no token may start inside a heading's source range.
    for (const auto& h : s.headings())
        for (const auto& t : s.tokens()) EXPECT_FALSE(h.sourceRange.contains(t.sourceRange.lowerBound));
    // The last step reads the offset at characterCount, which is the end of the text, so there is
    // one more offset than there are characters.
    for (int i = 0; i < s.characterCount(); ++i) EXPECT_LE(s.utf16Offset(i), s.utf16Offset(i + 1));
}

}  // namespace

TEST(Script, EmptyText) {
    const Script s("");
    EXPECT_TRUE(s.characters().empty());
    EXPECT_TRUE(s.tokens().empty());
    EXPECT_TRUE(s.words().empty());
    EXPECT_TRUE(s.headings().empty());
    EXPECT_TRUE(s.isEmpty());
    // With no characters, every offset clamps to index 0, while the token lookups below return
    // nothing.
    for (int offset : {-3, 0, 1, 100}) EXPECT_EQ(s.characterIndex(offset), 0);
    EXPECT_EQ(s.utf16Offset(0), 0);
    EXPECT_EQ(s.tokenAtUTF16(0), std::nullopt);
    EXPECT_EQ(s.tokenAt(0), std::nullopt);
    EXPECT_EQ(s.utf16Range(0), std::nullopt);
}

TEST(Script, HeadingWithBodyWords) {
    const Script s("# Intro\n\nHello world");
    ASSERT_EQ(s.headings().size(), 1u);
    EXPECT_EQ(s.headings()[0], (ScriptHeading{"Intro", {0, 7}, 0, 0, 0}));
    ASSERT_EQ(s.words().size(), 2u);
    // The 2 counts the line breaks between the heading and the word; "world" follows on the same
    // line and has 0.
    EXPECT_EQ(s.words()[0], (ScriptWord{"Hello", {0, 1}, 2, 0}));
    EXPECT_EQ(s.words()[1], (ScriptWord{"world", {1, 2}, 0, 0}));
    EXPECT_EQ(tokenTexts(s), (std::vector<std::string>{"hello", "world"}));
    // "# Intro" fills characters 0 to 6 and the two breaks are 7 and 8, so "hello" starts at 9.
    EXPECT_EQ(s.tokens()[0].sourceRange, (IndexRange{9, 14}));
    expectInvariants(s);
}

TEST(Script, WhichLinesAreHeadings) {
    struct Case {
        std::string text;
        std::vector<std::string> titles;
        std::vector<std::string> words;
    };
    // A heading needs a number sign, then a space or tab, then some title text. A line that fails
    // this is split into ordinary words, number sign included. Blanks around a title are dropped.
    const Case cases[] = {
        {"  # Intro", {"Intro"}, {}},
        {"\t# Tabbed  \nx", {"Tabbed"}, {"x"}},
        {"#Intro", {}, {"#Intro"}},
        {"#", {}, {"#"}},
        {"#   ", {}, {"#"}},
        {"# \t ", {}, {"#"}},
        {"\u00A0# Intro", {}, {"#", "Intro"}},  // only spaces and tabs may indent a heading
        {"a # b", {}, {"a", "#", "b"}},
        {"# A\n# B\r\n# C", {"A", "B", "C"}, {}},
        {"x\n# A b c\ny", {"A b c"}, {"x", "y"}},
        {"# A\n", {"A"}, {}},
        {"#\u0301 A", {}, {"#\u0301", "A"}},  // a number sign with a mark is another character
    };
    for (const auto& c : cases) {
        const Script s(c.text);
        std::vector<std::string> titles;
        for (const auto& h : s.headings()) titles.push_back(h.title);
        EXPECT_EQ(titles, c.titles) << c.text;
        EXPECT_EQ(wordTexts(s), c.words) << c.text;
        expectInvariants(s);
    }
    // The range starts at the indent, not at the number sign: two blanks and seven characters make
    // {0, 9}.
    EXPECT_EQ(Script("  # Intro").headings()[0].sourceRange, (IndexRange{0, 9}));
    EXPECT_TRUE(Script("#   ").words()[0].tokenRange.isEmpty());
}

TEST(Script, HeadingPositionsAmongWords) {
    const Script s("a b\n\n# One\n\n\nc\n# Two\n\n# Three");
    ASSERT_EQ(s.headings().size(), 3u);
    // After the range come two values equal to the words and tokens before the heading, here the
    // same number, and then the breaks before it. "a b" and two breaks take characters 0 to 4, so
    // the range starts at 5.
    EXPECT_EQ(s.headings()[0], (ScriptHeading{"One", {5, 10}, 2, 2, 2}));
    EXPECT_EQ(s.headings()[1], (ScriptHeading{"Two", {15, 20}, 3, 3, 1}));
    EXPECT_EQ(s.headings()[2], (ScriptHeading{"Three", {22, 29}, 3, 3, 2}));
    // The break count restarts after a heading: "c" has the 3 breaks since "# One", not the 2
    // before it as well.
    EXPECT_EQ(s.words()[2], (ScriptWord{"c", {2, 3}, 3, 0}));
    expectInvariants(s);
}

TEST(Script, LineBreaksAndIndents) {
    struct Case {
        std::string text;
        int breaks;  // of the last word
        int indent;  // of the last word
    };
    // A tab adds a flat 4 to the indent and does not advance to a tab stop: two spaces, a tab and
    // a space give 1 + 1 + 4 + 1 = 7. Blanks count only at the start of a line, so "a  Hello" has
    // indent 0.
    const Case cases[] = {
        {"Hello\n\n\nWorld", 3, 0},
        {"\tHello", 0, 4},
        {"  \t Hello", 0, 7},
        {"a  Hello", 0, 0},
        {"a\r\nHello", 1, 0},
        {"a\r\n\r\n  Hello", 2, 2},
        {"a\u2028\u2029\x0B\x0C\u0085Hello", 5, 0},
        {"a\n\u00A0\u3000Hello", 1, 2},
        {"\n\n x", 2, 1},
    };
    for (const auto& c : cases) {
        const Script s(c.text);
        // Stops here on an empty list, because back() on an empty vector is undefined.
        ASSERT_FALSE(s.words().empty()) << c.text;
        EXPECT_EQ(s.words().back().breaksBefore, c.breaks) << c.text;
        EXPECT_EQ(s.words().back().indent, c.indent) << c.text;
    }
    const Script crlf("a\r\nb");
    // CR LF is one character but two UTF-16 units, hence 3 characters ending at offset 4.
    EXPECT_EQ(crlf.characterCount(), 3);
    EXPECT_EQ(crlf.utf16Offset(3), 4);
}

TEST(Script, WordsWithSeveralOrNoTokens) {
    const Script s("I don't \u2014 stop");
    EXPECT_EQ(wordTexts(s), (std::vector<std::string>{"I", "don't", "\u2014", "stop"}));
    EXPECT_EQ(tokenTexts(s), (std::vector<std::string>{"i", "do", "not", "stop"}));
    EXPECT_EQ(s.words()[1].tokenRange, (IndexRange{1, 3}));
    EXPECT_EQ(s.words()[2].tokenRange, (IndexRange{3, 3}));
    EXPECT_EQ(s.words()[3].tokenRange, (IndexRange{3, 4}));
    EXPECT_EQ(s.tokens()[1].sourceRange, s.tokens()[2].sourceRange);
    // Both tokens of "don't" start at offset 2, and the lookup must settle on the first of them,
    // 1, not 2.
    for (int offset = 2; offset <= 6; ++offset) EXPECT_EQ(s.tokenAtUTF16(offset), 1) << offset;
    expectInvariants(s);
    // Emptiness depends on tokens: this script still has words, but a dash and dots yield no
    // tokens.
    EXPECT_TRUE(Script("# Title\n\u2014 ...").isEmpty());
}

TEST(Script, UTF16ConversionsOverEmojiAndClusters) {
    // Characters: 😀 (2 units), é as e + U+0301 (2), space, 👨‍👩‍👧 (8), space, x, CR LF, y
    const Script s("\U0001F600e\u0301 \U0001F468\u200D\U0001F469\u200D\U0001F467 x\r\ny");
    ASSERT_EQ(s.characterCount(), 8);
    // Running sums of the unit counts above, with the text's total length, 18, as the ninth entry.
    const int offsets[] = {0, 2, 4, 5, 13, 14, 15, 17, 18};
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(s.utf16Offset(i), offsets[i]) << i;
    EXPECT_EQ(s.utf16Offset(-5), 0);
    EXPECT_EQ(s.utf16Offset(1 << 30), 18);

    EXPECT_EQ(s.characterIndex(-1), 0);
    EXPECT_EQ(s.characterIndex(1), 0);   // inside the first emoji
    EXPECT_EQ(s.characterIndex(3), 1);   // between e and its mark
    EXPECT_EQ(s.characterIndex(7), 3);   // inside the family
    EXPECT_EQ(s.characterIndex(16), 6);  // between CR and LF
    EXPECT_EQ(s.characterIndex(18), 8);
    EXPECT_EQ(s.characterIndex(99), 8);

    // Every offset against a plain scan of the table.
    for (int u = -2; u <= 20; ++u) {
        // The rule is the last index whose offset is not past u; starting from 0 also covers
        // negative offsets.
        int expected = 0;
        for (int i = 0; i <= 8; ++i)
            if (offsets[i] <= u) expected = i;
        EXPECT_EQ(s.characterIndex(u), expected) << u;
    }

    ASSERT_EQ(s.words().size(), 4u);
    EXPECT_EQ(tokenTexts(s), (std::vector<std::string>{"e", "x", "y"}));  // the family has none
    // UTF16Range holds a start and a length, unlike IndexRange with its two bounds: the emoji's 2
    // units and the 2 of the accented letter make 4.
    EXPECT_EQ(s.utf16Range(0), (UTF16Range{0, 4}));  // the whole first word, both clusters
    EXPECT_EQ(s.utf16Range(1), (UTF16Range{14, 1}));
    EXPECT_EQ(s.utf16Range(99), std::nullopt);
    EXPECT_EQ(s.utf16Range(-1), std::nullopt);
    expectInvariants(s);
}

TEST(Script, TokenAtUTF16Offset) {
    const Script s("  alpha beta\n\ngamma");  // tokens start at 2, 8, 14
    struct Case {
        int offset;
        std::optional<int> token;
    };
    // A gap belongs to the token before it, so 12 and 13 still give 1. Offsets before the first
    // token give 0 and those past the end give the last token; only negative ones give nothing.
    const Case cases[] = {{-1, std::nullopt}, {0, 0}, {1, 0},  {2, 0},  {7, 0},
                          {8, 1},             {12, 1}, {13, 1}, {14, 2}, {500, 2}};
    for (const auto& c : cases) EXPECT_EQ(s.tokenAtUTF16(c.offset), c.token) << c.offset;
    EXPECT_EQ(s.tokenAt(2)->text, "gamma");
    EXPECT_EQ(s.tokenAt(3), std::nullopt);
    EXPECT_EQ(s.tokenAt(-1), std::nullopt);
}

TEST(Script, SubstringAndSafeIndexing) {
    const Script s("e\u0301 x");
    // Substring bounds count characters, so {0, 1} takes the letter together with its mark.
    EXPECT_EQ(s.substring({0, 1}), "e\u0301");
    EXPECT_EQ(s.substring({-4, 99}), s.text());
    EXPECT_EQ(element(std::vector<int>{1, 2}, 1), 2);
    EXPECT_EQ(element(std::vector<int>{1, 2}, 2), std::nullopt);
    EXPECT_EQ(element(std::vector<int>{1, 2}, -1), std::nullopt);
}
