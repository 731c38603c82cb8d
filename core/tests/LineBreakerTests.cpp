/*
 * Lays out short scripts as lines and checks the code that turns a token position into a place in
 * them: line, paragraph, panel and chapter. Most tests go through one layout helper whose font
 * makes every byte 10 points wide, so each expected wrap can be worked out from string lengths;
 * others build lines by hand to set exact token ranges. Ranges are half-open. Tokens and words are
 * counted apart, because a word can hold no token or two, and a cursor of -1 stands before the
 * first token.
 */
#include "quillaro/core/CuelineNavigation.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/PromptChapters.h"
#include "quillaro/core/PromptPanel.h"
#include "quillaro/core/PromptParagraphs.h"
#include "quillaro/core/Script.h"

#include <gtest/gtest.h>

using namespace quillaro;

namespace {

// A monospaced font: 10 points per byte (the samples are ASCII).
std::vector<PromptLine> layout(const std::string& text, double width, std::vector<std::string>* measured = nullptr) {
    // The callback records each string it is asked to measure, so a test can see which candidate
    // lines were tried and not only the final wrap.
    return LineBreaker(width, [measured](const std::string& s) {
               if (measured) measured->push_back(s);
               return 10.0 * static_cast<double>(s.size());
           }).lines(Script(text));
}

std::vector<std::string> texts(const std::vector<PromptLine>& lines) {
    std::vector<std::string> out;
    // Headings are tested first: they carry empty text and keep their title in `heading`, so
    // otherwise they would look the same as blank lines.
    for (const auto& l : lines) out.push_back(l.heading ? "# " + *l.heading : l.isBlank() ? "" : l.text);
    return out;
}

PromptLine textLine(int tokens, int words) { return {"x", {tokens, tokens + 1}, {words, words + 1}, 0, std::nullopt}; }
// Blank lines and headings hold no tokens or words, but their empty ranges still mark the position
// where the next text starts.
PromptLine blankLine(int token, int word) { return {"", {token, token}, {word, word}, 0, std::nullopt}; }
PromptLine headingLine(int token, int word) { return {"", {token, token}, {word, word}, 0, "H"}; }

}  // namespace

TEST(LineBreaker, WrapsWordsToTheWidth) {
    EXPECT_TRUE(layout("", 100).empty());
    // 11 bytes make 110 points, which just fits; at 60 the second word has to move down.
    EXPECT_EQ(layout("Hello world", 110), (std::vector<PromptLine>{{"Hello world", {0, 2}, {0, 2}, 0, std::nullopt}}));
    const auto narrow = layout("Hello world", 60);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0].wordRange, (IndexRange{0, 1}));
    EXPECT_EQ(narrow[1].wordRange, (IndexRange{1, 2}));
    EXPECT_EQ(layout("Extraordinary", 20).size(), 1u);  // never split
    // "a bb ccc" is 80 points and fits exactly; adding " dddd" would make 130, so a new line
    // starts there.
    EXPECT_EQ(texts(layout("a bb ccc dddd e", 80)), (std::vector<std::string>{"a bb ccc", "dddd e"}));
    // Any whitespace between words becomes one space; a width equal to the measure fits.
    EXPECT_EQ(texts(layout("a \t  b", 30)), (std::vector<std::string>{"a b"}));
}

TEST(LineBreaker, MeasuresWithTheIndentAndKeepsIt) {
    std::vector<std::string> measured;
    // The four spaces count towards the width: "    one two" is 110 points and fits in 130, but
    // with " three" it is 170. The wrapped line inherits the indent of 4.
    const auto lines = layout("    one two three", 130, &measured);
    // The first word of a line is not measured.
    EXPECT_EQ(measured, (std::vector<std::string>{"    one two", "    one two three"}));
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"one two", "three"}));
    for (const auto& l : lines) EXPECT_EQ(l.indent, 4);
    // A tab counts as an indent of 4, and the indent ends with its source line.
    EXPECT_EQ(layout("\tx\ny", 1000)[0].indent, 4);
    EXPECT_EQ(layout("\tx\ny", 1000)[1].indent, 0);
}

TEST(LineBreaker, BlankLinesAndHeadings) {
    const auto paragraphs = layout("one two\n\nthree", 1000);
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[1], blankLine(2, 2));
    EXPECT_EQ(paragraphs[2].wordRange, (IndexRange{2, 3}));

    // A run of line feeds gives one blank line fewer than its length: two after "Hello" leave one,
    // three after "# Next" leave two. Heading words take no token numbers, so "there" is token 1.
    const auto headed = layout("\n\n# Intro\nHello\n\n# Next\n\n\nthere\n# End", 1000);
    EXPECT_EQ(texts(headed), (std::vector<std::string>{"# Intro", "Hello", "", "# Next", "", "", "there", "# End"}));
    EXPECT_EQ(headed[0], (PromptLine{"", {0, 0}, {0, 0}, 0, "Intro"}));  // no blank lines at the very top
    EXPECT_EQ(headed[3], (PromptLine{"", {1, 1}, {1, 1}, 0, "Next"}));
    EXPECT_EQ(headed.back(), (PromptLine{"", {2, 2}, {2, 2}, 0, "End"}));

    // Blank lines before the first word are kept, even at the top.
    EXPECT_EQ(texts(layout("\n\n\nx", 1000)), (std::vector<std::string>{"", "", "x"}));
    // Punctuation-only words are text with no tokens.
    const auto dash = layout("a \u2014 b", 1000);
    // The dash is a word without a token, so three words span only tokens 0..<2.
    EXPECT_EQ(dash[0].tokenRange, (IndexRange{0, 2}));
}

TEST(LineBreaker, LineContainingAToken) {
    const auto lines = layout("aa bb\ncc dd\n\nee", 1000);  // lines: 0..<2, 2..<4, blank, 4..<5
    const std::pair<int, std::optional<int>> cases[] = {
        {-1, std::nullopt}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, std::nullopt}};
    for (auto [token, line] : cases) EXPECT_EQ(LineBreaker::line(token, lines), line) << token;
    EXPECT_EQ(LineBreaker::line(0, {}), std::nullopt);
}

TEST(LineBreaker, FractionalLineIndex) {
    // Line 0 holds tokens 0..<2 and is followed by one blank line.
    const std::vector<PromptLine> lines = {{"a b", {0, 2}, {0, 2}, 0, {}}, blankLine(2, 2), {"c d", {2, 4}, {2, 4}, 0, {}}};
    EXPECT_DOUBLE_EQ(LineBreaker::lineIndex(1, lines), 1.0);  // halfway: 0.5 × 2
    EXPECT_DOUBLE_EQ(LineBreaker::lineIndex(-4, lines), 0.0);
    EXPECT_DOUBLE_EQ(LineBreaker::lineIndex(3, lines), 2.5);
    EXPECT_DOUBLE_EQ(LineBreaker::lineIndex(4, lines), 3.0);  // past the end: the line count
    EXPECT_DOUBLE_EQ(LineBreaker::lineIndex(1, {}), 0.0);
    // Token 1 lies past both lines, yet the result is 0 and not the line count, because no line
    // holds a token.
    EXPECT_DOUBLE_EQ(LineBreaker::lineIndex(1, {blankLine(0, 0), headingLine(0, 0)}), 0.0);

    const auto headed = layout("# H\n\nfirst line", 1000);  // heading, blank, text
    EXPECT_DOUBLE_EQ(LineBreaker::lineIndex(0, headed), 2.0);
}

TEST(PromptParagraphs, BlocksAndTheirFirstTokens) {
    const std::vector<PromptLine> lines = {textLine(0, 0), textLine(1, 1), blankLine(2, 2), headingLine(2, 2),
                                           textLine(2, 2)};
    // Blocks are ranges of line indexes, not tokens. Blank lines and headings both end a block and
    // belong to none.
    const auto blocks = PromptParagraphs::blocks(lines);
    EXPECT_EQ(blocks, (std::vector<IndexRange>{{0, 2}, {4, 5}}));
    EXPECT_EQ(PromptParagraphs::block(1, blocks), 0);
    EXPECT_EQ(PromptParagraphs::block(2, blocks), 1);  // between blocks: the next one
    EXPECT_EQ(PromptParagraphs::block(5, blocks), std::nullopt);
    EXPECT_EQ(PromptParagraphs::firstToken({4, 5}, lines), 2);
    // A block may open with a line that has no tokens; the search then goes on to the next line,
    // but stays inside the block.
    const std::vector<PromptLine> punctuation = {{"\u2014", {3, 3}, {0, 1}, 0, {}}, textLine(3, 1)};
    EXPECT_EQ(PromptParagraphs::firstToken({0, 2}, punctuation), 3);
    EXPECT_EQ(PromptParagraphs::firstToken({0, 1}, punctuation), std::nullopt);
}

TEST(CuelineNavigation, LineSteps) {
    // Tokens are a 0, b 1, c 2, d 3. The arguments are the steps, then the cursor, and the result
    // is the token to jump to.
    const auto lines = layout("a\nb\n\n# H\nc\n\u2014\nd", 1000);  // a, b, blank, heading, c, —, d
    EXPECT_EQ(CuelineNavigation::lineStart(1, 3, lines), std::nullopt);  // on the last text line
    EXPECT_EQ(CuelineNavigation::lineStart(-1, -1, lines), std::nullopt);
    EXPECT_EQ(CuelineNavigation::lineStart(2, 0, lines), 2);             // skips blank, heading
    EXPECT_EQ(CuelineNavigation::lineStart(3, 0, lines), 3);             // and punctuation-only
    EXPECT_EQ(CuelineNavigation::lineStart(-1, 3, lines), 2);
    // Too large a step stops at the last text line, whereas a step from that line itself gives
    // nothing.
    EXPECT_EQ(CuelineNavigation::lineStart(99, 0, lines), 3);
    EXPECT_EQ(CuelineNavigation::lineStart(0, 0, lines), std::nullopt);
    EXPECT_EQ(CuelineNavigation::lineStart(1, 0, {}), std::nullopt);
}

TEST(CuelineNavigation, ParagraphSteps) {
    const auto lines = layout("a b\nc\n\nd e\nf\n\ng", 1000);  // paragraphs start at tokens 0, 3, 6
    EXPECT_EQ(CuelineNavigation::paragraphStart(-1, 4, lines), 3);  // inside: its own start
    EXPECT_EQ(CuelineNavigation::paragraphStart(-1, 3, lines), 0);  // on its start: the one before
    EXPECT_EQ(CuelineNavigation::paragraphStart(1, 4, lines), 6);
    EXPECT_EQ(CuelineNavigation::paragraphStart(1, 6, lines), std::nullopt);
    EXPECT_EQ(CuelineNavigation::paragraphStart(-1, -1, lines), std::nullopt);
    // Before the first token the cursor counts as in the first paragraph, so one step forward
    // lands on the second.
    EXPECT_EQ(CuelineNavigation::paragraphStart(1, -1, lines), 3);
    EXPECT_EQ(CuelineNavigation::paragraphStart(0, 4, lines), std::nullopt);
    EXPECT_EQ(CuelineNavigation::paragraphStart(-5, 7, lines), 0);
}

TEST(PromptPanel, VisibleLinesCurrentWordsAndProgress) {
    const auto lines = layout("l1\nl2\n\nl3\nl4\nl5\n\nl6\nl7\nl8", 1000);
    auto visible = [&](int cursor, int count) {
        std::vector<std::string> out;
        for (int i : PromptPanel::visible(lines, cursor, count)) out.push_back(lines[static_cast<std::size_t>(i)].text);
        return out;
    };
    EXPECT_EQ(visible(-1, 3), (std::vector<std::string>{"l1", "l2", "l3"}));
    // Token 4 is on l5. The panel shows the text line before it, then three text lines from l5 on;
    // the blank line is left out and uses up none of the count.
    EXPECT_EQ(visible(4, 3), (std::vector<std::string>{"l4", "l5", "l6", "l7"}));
    EXPECT_EQ(visible(0, 2), (std::vector<std::string>{"l1", "l2"}));
    EXPECT_EQ(visible(7, 5), (std::vector<std::string>{"l7", "l8"}));
    EXPECT_EQ(visible(3, 0), (std::vector<std::string>{"l3"}));  // only the line before
    EXPECT_TRUE(PromptPanel::visible({}, 0, 3).empty());

    EXPECT_EQ(PromptPanel::current(lines, -1), 0);
    EXPECT_EQ(PromptPanel::current(lines, 2), 3);
    // A cursor past the end has no line, so the index falls back to 0, as it does when there is no
    // text line.
    EXPECT_EQ(PromptPanel::current(lines, 99), 0);
    EXPECT_EQ(PromptPanel::current({blankLine(0, 0)}, -1), 0);

    const Script script("one don't three");  // tokens: one, do, not, three
    // A measure of zero makes everything fit, so the whole script stays on one line.
    const auto laid = LineBreaker(1000, [](const std::string&) { return 0.0; }).lines(script);
    EXPECT_EQ(PromptPanel::wordsSaid(laid[0], script, -1), 0);
    EXPECT_EQ(PromptPanel::wordsSaid(laid[0], script, 1), 1);  // "don't" needs both tokens
    EXPECT_EQ(PromptPanel::wordsSaid(laid[0], script, 2), 2);
    EXPECT_EQ(PromptPanel::wordsSaid(laid[0], script, 3), 3);

    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "w ";
    const Script tenTokens(ten);
    EXPECT_DOUBLE_EQ(PromptPanel::progress(9, tenTokens), 1.0);
    // Progress is tokens passed over the total: cursor 4 means five of ten. It is held to 0..1,
    // and an empty script gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(PromptPanel::progress(4, tenTokens), 0.5);
    EXPECT_DOUBLE_EQ(PromptPanel::progress(40, tenTokens), 1.0);
    EXPECT_DOUBLE_EQ(PromptPanel::progress(-1, tenTokens), 0.0);
    EXPECT_DOUBLE_EQ(PromptPanel::progress(3, Script("")), 0.0);
}

TEST(PromptChapters, ChaptersOnLines) {
    std::string text = "# A\n";
    for (int i = 0; i < 4; ++i) text += "a" + std::to_string(i) + "\n";
    text += "# B\n";
    for (int i = 0; i < 6; ++i) text += "b" + std::to_string(i) + "\n";
    text += "# C\n";
    for (int i = 0; i < 7; ++i) text += "c" + std::to_string(i) + "\n";
    const Script script(text);
    const auto lines = LineBreaker(1000, [](const std::string&) { return 0.0; }).lines(script);
    // 3 headings and 4 + 6 + 7 text lines; the final line feed adds no blank line.
    ASSERT_EQ(lines.size(), 20u);  // headings at 0, 5 and 12
    const auto chapters = PromptChapters::chapters(script, lines);
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0], (PromptChapter{0, "A", 0, 5, 0}));
    // B starts at token 4, after a0 to a3, and its 7 lines include the heading.
    EXPECT_EQ(chapters[1], (PromptChapter{1, "B", 4, 7, 1}));
    EXPECT_EQ(chapters[2].lineCount, 8);

    EXPECT_EQ(PromptChapters::current(-1, chapters), 0);
    EXPECT_EQ(PromptChapters::current(4, chapters), 1);
    EXPECT_EQ(PromptChapters::current(99, chapters), 2);
    EXPECT_TRUE(PromptChapters::chapters(Script("no headings"), layout("no headings", 1000)).empty());
    EXPECT_EQ(PromptChapters::current(5, {}), 0);

    const std::vector<PromptChapter> tens = {{0, "A", 10, 1, 0}, {1, "B", 20, 1, 0}};
    // Chapter 0 covers tokens 10..<20, where the next chapter starts. Cursor 14 has passed five of
    // ten, so the fill is 0.5.
    const std::pair<int, double> fills[] = {{9, 0}, {14, 0.5}, {19, 1}, {25, 1}};
    for (auto [cursor, fill] : fills) EXPECT_DOUBLE_EQ(PromptChapters::fill(0, cursor, tens, 30), fill) << cursor;
    EXPECT_DOUBLE_EQ(PromptChapters::fill(1, 24, tens, 30), 0.5);  // the last ends at the token count
    // Both chapters start at token 3, so the first holds no tokens. Its fill jumps from 0 to 1
    // once the cursor reaches 3, with no division by its length.
    const std::vector<PromptChapter> empty = {{0, "A", 3, 1, 0}, {1, "B", 3, 1, 0}};
    EXPECT_DOUBLE_EQ(PromptChapters::fill(0, 2, empty, 9), 0);
    EXPECT_DOUBLE_EQ(PromptChapters::fill(0, 3, empty, 9), 1);
}
