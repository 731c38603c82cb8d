/*
 * Compares texts by words and by lines, and checks the results in a compact written form. Both
 * `show` overloads turn a diff into strings, so a failed case prints as a readable diff and each
 * table row holds two inputs and the exact output. Word diffs ignore how words are spaced. Line
 * diffs keep lines as written, except where one removed line faces one added line: those two are
 * diffed by words, and their segments are rebuilt with a space after each word.
 */
#include "quillaro/core/LineDiff.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

// Lines and segments written compactly: a line is its marker, then segments separated by "|",
// each led by "=", "+" or "-" for equal, insert and delete; "=the |-quick |=fox ".
std::string show(const std::vector<DiffSegment>& segments) {
    std::string s;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (k) s += '|';
        const auto op = segments[k].operation;
        // Any operation other than equal and insert is written as a delete.
        s += op == DiffOperation::equal ? '=' : op == DiffOperation::insert ? '+' : '-';
        s += segments[k].text;
    }
    return s;
}

std::vector<std::string> show(const std::vector<DiffLine>& lines) {
    std::vector<std::string> out;
    // The line marker comes before the first segment's own sign: "+=x" is an added line kept
    // whole, "++x " an added line whose words are marked as inserted.
    for (const auto& l : lines) out.push_back(std::string(marker(l.change)) + show(l.segments));
    return out;
}

TEST(WordDiff, WordsAtWhitespaceRunsMerged) {
    struct Case { std::string a, b, diff; };
    // Neighbouring words with the same operation share one segment, and in a replacement the
    // deleted words come before the inserted ones.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"one  two", "one two three", "=one two|+three"},
        {"a b c", "a c", "=a|-b|=c"},
        {"the quick brown fox", "the slow red fox", "=the|-quick brown|+slow red|=fox"},
        {"x y", "y x", "-x|=y|+x"},
        {"  spaced\tout\r\nwords \n", "spaced out words", "=spaced out words"},
        // No-break and ideographic spaces are white space too.
        {"a\u00A0b\u3000c", "a b c", "=a b c"},
        {"", "new words", "+new words"},
        {"old words", " \t ", "-old words"},
        // Words are compared as written: case and accents count.
        {"Café", "cafe", "-Café|+cafe"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(WordDiff::between(c.a, c.b)), c.diff) << c.a << " / " << c.b;
}

TEST(LineDiff, LinesAndSummaries) {
    struct Case {
        const char* name;
        std::string a, b;
        std::vector<std::string> lines;
        DiffSummary summary;
    };
    // Summaries give added, then removed lines, and leave out lines holding only horizontal space:
    // filling an empty line counts as {1, 0}. Word segments need exactly one line against one, so
    // "two lines for two" and "one line for two" stay whole. An empty text has no lines, but "\n"
    // has two and "a\nb\n" ends with an empty third, which is why a final line feed shows up in
    // the diff but not in the counts.
    const std::vector<Case> cases = {
        {"both empty", "", "", {}, {0, 0}},
        {"equal texts", "a\nb\nc", "a\nb\nc", {" =a", " =b", " =c"}, {0, 0}},
        {"all new", "", "a\nb\nc", {"+=a", "+=b", "+=c"}, {3, 0}},
        {"all gone", "a\nb\nc", "", {"-=a", "-=b", "-=c"}, {0, 3}},
        {"a line removed", "a\nb\nc", "a\nc", {" =a", "-=b", " =c"}, {0, 1}},
        {"one line for one", "intro\nthe quick fox\nend", "intro\nthe slow fox\nend",
         {" =intro", "-=the |-quick |=fox ", "+=the |+slow |=fox ", " =end"}, {1, 1}},
        {"two lines for two", "a\nb\nc\nd", "a\nx\ny\nd", {" =a", "-=b", "-=c", "+=x", "+=y", " =d"}, {2, 2}},
        {"one line for two", "a\nb\nc", "a\nx\ny\nc", {" =a", "-=b", "+=x", "+=y", " =c"}, {2, 1}},
        {"words spaced anew", "say  it\tagain", "say it again",
         {"-=say it again ", "+=say it again "}, {1, 1}},
        {"an empty line filled", "a\n\nb", "a\nnew words\nb", {" =a", "-=", "++new words ", " =b"}, {1, 0}},
        {"a line emptied", "a\nold words\nb", "a\n\nb", {" =a", "--old words ", "+=", " =b"}, {0, 1}},
        {"spaces only added", "a\nb", "a\n   \nb", {" =a", "+=   ", " =b"}, {0, 0}},
        {"final line feed dropped", "a\nb\n", "a\nb", {" =a", " =b", "-="}, {0, 0}},
        {"final line feed added", "a\nb", "a\nb\n", {" =a", " =b", "+="}, {0, 0}},
        {"only a line feed", "", "\n", {"+=", "+="}, {0, 0}},
        {"moved line", "a\nb\nc", "b\nc\na", {"-=a", " =b", " =c", "+=a"}, {1, 1}},
        {"repeated lines", "x\nx\nx", "x\nx", {" =x", " =x", "-=x"}, {0, 1}},
        {"alternating repeats", "x\ny\nx", "y\nx\ny", {"-=x", " =y", " =x", "+=y"}, {1, 1}},
        // Lines end at line feeds only: a carriage return stays, and words end before it.
        {"CRLF line changed", "one\r\ntwo\r\n", "one\r\nthree\r\n", {" =one\r", "--two ", "++three ", " ="}, {1, 1}},
        {"CRLF against LF", "a\r\nb", "a\nb", {"-=a ", "+=a ", " =b"}, {1, 1}},
        {"CRLF empty line added", "a\r\nb", "a\r\n\r\nb", {" =a\r", "+=\r", " =b"}, {1, 0}},
        {"tabs and wide spaces only", "a", "a\n\t\u3000\u00A0", {" =a", "+=\t\u3000\u00A0"}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = LineDiff::between(c.a, c.b);
        EXPECT_EQ(show(lines), c.lines);
        // Ids number the lines of the diff from 0 in output order, removed and added lines alike.
        for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].id, static_cast<int>(k));
        EXPECT_EQ(LineDiff::summary(lines), c.summary);
        // Unchanged refers to the counts alone: a diff that only adds a line of spaces still reads
        // as unchanged.
        EXPECT_EQ(LineDiff::summary(lines).isUnchanged(), c.summary.added == 0 && c.summary.removed == 0);
    }
}

TEST(LineDiff, PairedLinesReadAsTheirWords) {
    const auto lines = LineDiff::between("intro\nthe quick fox", "intro\nthe slow fox");
    ASSERT_EQ(lines.size(), 3u);
    // The text is joined from word segments, hence the space at the end that the source line
    // lacks.
    EXPECT_EQ(lines[1].text(), "the quick fox ");
    EXPECT_EQ(lines[2].text(), "the slow fox ");
}

TEST(DiffLine, BlankMeansHorizontalSpaceOnly) {
    struct Case { std::vector<DiffSegment> segments; bool blank; };
    // A line without segments is blank, and one segment with anything else in it is enough to make
    // the line not blank.
    const std::vector<Case> cases = {
        {{}, true},
        {{{"", DiffOperation::equal}}, true},
        {{{" \t ", DiffOperation::equal}, {"\u3000\u00A0\u2009", DiffOperation::insert}}, true},
        {{{" x ", DiffOperation::equal}}, false},
        {{{"\r", DiffOperation::equal}}, false},        // a line break is not horizontal space
        {{{" ", DiffOperation::equal}, {"\u2028", DiffOperation::equal}}, false},
    };
    for (const auto& c : cases) {
        const DiffLine line{0, LineChange::added, c.segments};
        EXPECT_EQ(line.isBlank(), c.blank) << show(c.segments);
    }
    EXPECT_EQ(marker(LineChange::context), " ");
    EXPECT_EQ(marker(LineChange::added), "+");
    EXPECT_EQ(marker(LineChange::removed), "-");
}

}  // namespace
}  // namespace quillaro
