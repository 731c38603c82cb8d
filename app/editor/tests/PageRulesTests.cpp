/*
 * Checks the page's measures and text rules as plain calls, values in and values out, with no
 * widget or application made. The label, title and paragraph tests each run a table through one
 * function and print the failing input, so a broken row can be told from its neighbours. Rows sit
 * close to both sides of a limit to catch a changed rounding or break character.
 */
#include <gtest/gtest.h>

#include "quillaro/editor/PageRules.h"

using namespace quillaro;

// (700 - 600) / 2 gives 50. At 656 the halves are exactly 28, which is also the least inset, so
// 500 gets 28 too and keeps a column of 444.
TEST(PageRules, TheColumnIsCentredAtMost600Wide) {
    EXPECT_EQ(PageRules::horizontalInset(700), 50);
    EXPECT_EQ(PageRules::horizontalInset(500), 28);
    EXPECT_EQ(PageRules::horizontalInset(656), 28);
    EXPECT_EQ(PageRules::horizontalInset(1000), 200);
}

TEST(PageRules, HeadingTypeFollowsTheBodySize) {
    EXPECT_EQ(PageRules::headingFontSize(19), 16);
    EXPECT_EQ(PageRules::headingFontSize(28), 23);
    EXPECT_EQ(PageRules::headingFontSize(15), 13);
}

TEST(PageRules, ReadingTimeAt150WordsAMinute) {
    struct Case {
        int words;
        const char* label;
    };
    // A word takes 0.4 s: 148 words are 59.2 s and stay seconds, 149 are 59.6 s, round to 60 and
    // become a minute. Half minutes round up: 373 words are 2.49 min, 375 exactly 2.5.
    for (const Case c : {Case{0, "about 0 s"}, {1, "about 0 s"}, {100, "about 40 s"}, {147, "about 59 s"},
                         {148, "about 59 s"}, {149, "about 1 min"}, {150, "about 1 min"}, {225, "about 2 min"},
                         {373, "about 2 min"}, {375, "about 3 min"}}) {
        ScriptChapter chapter;
        // Starting at 10 makes the label depend on the range's length, not on its end.
        chapter.wordRange = IndexRange(10, 10 + c.words);
        EXPECT_EQ(PageRules::readingTimeLabel({chapter}, 0).toStdString(), c.label) << c.words;
    }
    EXPECT_EQ(PageRules::readingTimeLabel({}, 0), QString());
    EXPECT_EQ(PageRules::readingTimeLabel({ScriptChapter{}}, 1), QString());
    EXPECT_EQ(PageRules::readingTimeLabel({ScriptChapter{}}, -1), QString());
}

TEST(PageRules, AChapterTitleIsTheFirstLineTrimmedAndCut) {
    const QString sixty = QString(59, u'x') + u'y';
    struct Case {
        QString selected;
        QString title;
    };
    const Case cases[] = {
        {u"  Intro  \nand a further line"_qs, u"Intro"_qs},
        {u"   \n \t \n"_qs, u""_qs},
        {u""_qs, u""_qs},
        {u"\r\n\u2029Second\u2028Third"_qs, u"Second"_qs},
        {u"\u00A0Title\t"_qs, u"Title"_qs},
        {u"Line\u0085next"_qs, u"Line"_qs},
        {u"Line\u000Bnext"_qs, u"Line"_qs},
        // 80 characters: the first 60, and the space that ends them trimmed.
        {QString(59, u'a') + u' ' + QString(20, u'b'), QString(59, u'a')},
        {sixty, sixty},
        {sixty + u'z', sixty},
    };
    for (const Case& c : cases) EXPECT_EQ(PageRules::chapterTitle(c.selected), c.title) << c.selected.toStdString();

    // Characters, not UTF-16 units: 61 waving hands with a skin tone give 60 of them.
    QString hands;
    // Each hand is two surrogate pairs, four UTF-16 units, so 60 hands are 240 units; a cut at 60
    // units would leave 15.
    for (int i = 0; i < 61; ++i) hands += u"\U0001F44B\U0001F3FD"_qs;
    EXPECT_EQ(PageRules::chapterTitle(hands), hands.left(60 * 4));
}

TEST(PageRules, AParagraphStartsAfterTheBreakBeforeIt) {
    struct Case {
        QString text;
        int index;
        std::optional<int> start;
    };
    // Blank paragraphs have no start, and an index outside the text is clamped into it. At the end
    // of a text that closes with a break, the paragraph before that break counts.
    const Case cases[] = {
        {u""_qs, 0, std::nullopt},
        {u"ab\ncd"_qs, 4, 3},
        {u"ab\ncd"_qs, 2, 0},  // the break ends the paragraph before it
        {u"ab\r\ncd"_qs, 3, 0},  // the LF of a CRLF too
        {u"ab\r\ncd"_qs, 4, 4},
        {u"ab\rcd"_qs, 3, 3},
        {u"ab\u2029cd"_qs, 3, 3},
        {u"ab\u0085cd"_qs, 3, 3},
        {u"ab\u2028cd"_qs, 4, 0},  // a line separator is no paragraph break
        {u"ab\n \t\u00A0\ncd"_qs, 4, std::nullopt},
        {u"ab\n\ncd"_qs, 3, std::nullopt},
        {u"ab\ncd"_qs, 99, 3},
        {u"ab\ncd"_qs, -5, 0},
        {u"ab\n"_qs, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageRules::paragraphStart(c.text, c.index), c.start) << c.text.toStdString() << " at " << c.index;
    }
}
