/*
 * Checks the logic behind a prompt line's text without drawing it: the tone a word takes from the
 * cursor, where a line changes tone, and the string and character ranges of its words. The lines
 * come from a real Script put through LineBreaker, and the last test checks the heading's title
 * size.
 */
#include <gtest/gtest.h>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/PromptHeadingRow.h"
#include "quillaro/display/PromptLineText.h"

using namespace quillaro;

TEST(PromptLineText, AWordIsCurrentExactlyWhileTheCursorIsInItsTokens) {
    // The range is half-open: cursors 5, 6 and 7 are inside it, and at 8 the word is already
    // spoken.
    const IndexRange tokens{5, 8};
    struct Case {
        int cursor;
        WordTone tone;
    };
    for (const auto& c : {Case{-1, WordTone::upcoming}, Case{4, WordTone::upcoming}, Case{5, WordTone::current},
                          Case{7, WordTone::current}, Case{8, WordTone::spoken}, Case{20, WordTone::spoken}})
        EXPECT_EQ(wordTone(tokens, c.cursor), c.tone) << c.cursor;
    // A word without tokens (punctuation) is never current.
    EXPECT_EQ(wordTone({6, 6}, 5), WordTone::upcoming);
    EXPECT_EQ(wordTone({6, 6}, 6), WordTone::spoken);
}

TEST(PromptLineText, ALineRunsSpokenThenCurrentThenUpcoming) {
    const Script script("One two — three four");
    // A string's width is its byte count here, far below the limit of 1e6, so the text is not
    // wrapped.
    const auto lines = LineBreaker(1e6, [](const std::string& s) { return double(s.size()); }).lines(script);
    ASSERT_EQ(lines.size(), 1u);
    struct Case {
        int cursor;
        // Word indexes: where the spoken words end, where the current ones end, and the total. At
        // cursor 2, {3, 4, 5} means words 0 to 2 are spoken, the dash among them, word 3 is
        // current and word 4 upcoming.
        LineTones tones;
    };
    // Tokens: One 0, two 1, three 2, four 3; the dash has none.
    for (const auto& c : {Case{-1, {0, 0, 5}}, Case{0, {0, 1, 5}}, Case{1, {1, 2, 5}}, Case{2, {3, 4, 5}},
                          Case{3, {4, 5, 5}}, Case{4, {5, 5, 5}}})
        EXPECT_EQ(lineTones(lines[0], script.words(), c.cursor), c.tones) << c.cursor;
    EXPECT_TRUE((LineTones{0, 0, 5}).allOf(WordTone::upcoming));
    EXPECT_TRUE((LineTones{5, 5, 5}).allOf(WordTone::spoken));
}

TEST(PromptLineText, TheDrawnTextIsTheIndentThenWordsJoinedBySingleSpaces) {
    const Script script("    Indented   words\n");
    const auto lines = LineBreaker(1e6, [](const std::string& s) { return double(s.size()); }).lines(script);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lineText(lines[0]), QStringLiteral("    Indented words"));
    const auto spans = wordSpans(lines[0], script.words());
    ASSERT_EQ(spans.size(), 2u);
    // Four spaces of indent, then eight letters, end at 12; the single joining space is character
    // 12, so the next word starts at 13.
    EXPECT_EQ(spans[0], (IndexRange{4, 12}));
    EXPECT_EQ(spans[1], (IndexRange{13, 18}));
    const PromptLine blank{"", {3, 3}, {2, 2}, 0, std::nullopt};
    EXPECT_TRUE(lineText(blank).isEmpty());
    EXPECT_TRUE(wordSpans(blank, script.words()).empty());
}

TEST(PromptHeadingRow, TheTitleIsAThirdOfTheTextSizeButNeverBelow13) {
    // The factor is 0.36: 60 gives 21.6, while 30 would give 10.8 and is raised to 13.
    EXPECT_DOUBLE_EQ(PromptHeadingRow::titleSize(60), 21.6);
    EXPECT_DOUBLE_EQ(PromptHeadingRow::titleSize(30), 13);
}
