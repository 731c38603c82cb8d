/*
 * Checks the chapter rail's layout numbers, its hover state and the texts shown beside it. Layout
 * functions take chapters and canvas sizes and return plain lengths, opacities and rectangles; the
 * rectangles are then passed back in for hit testing. RailHover is driven by enter and leave calls
 * in the orders a pointer can produce.
 */
#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "quillaro/display/ChapterRail.h"
#include "quillaro/display/DisplayTexts.h"

using namespace quillaro;

TEST(ChapterRail, TicksAreLongAsTheirChaptersUpTo120Points) {
    // The lengths follow 22 + 18 per line: five lines give 112, and six would give 130 but are cut
    // to 120.
    const std::vector<std::pair<int, double>> cases{{0, 22}, {1, 40}, {5, 112}, {6, 120}, {40, 120}};
    for (const auto& [lines, length] : cases) EXPECT_EQ(ChapterRailLayout::tickLength(lines), length) << lines;
}

TEST(ChapterRail, ChaptersBehindAreHalfStrongAndAheadFaint) {
    // The reader in the third of five chapters.
    const std::vector<double> expected{0.45, 0.45, 1.0, 0.2, 0.2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ChapterRailLayout::opacity(i, 2), expected[std::size_t(i)]) << i;
}

TEST(ChapterRail, RowsStackFromAFifthDownAgainstTheRightEdge) {
    const std::vector<PromptChapter> chapters{{0, "A", 0, 1, 0}, {1, "B", 10, 9, 0}, {2, "C", 30, 0, 0}};
    const auto rows = ChapterRailLayout::rows(chapters, 1000, 500);
    ASSERT_EQ(rows.size(), 3u);
    // The top is 500 / 5 = 100. Each row starts 8 below the end of the one before, 100 + 40 + 8 =
    // 148 and 148 + 120 + 8 = 276. The column is 22 wide and ends 20 short of the right edge.
    EXPECT_EQ(rows[0], QRectF(958, 100, 22, 40));
    EXPECT_EQ(rows[1], QRectF(958, 148, 22, 120));
    EXPECT_EQ(rows[2], QRectF(958, 276, 22, 22));
    // Row 0 ends at 140 and row 1 begins at 148, so 147 hits neither.
    EXPECT_EQ(ChapterRailLayout::rowAt(rows, {959, 147}), std::nullopt) << "the gap between rows is nobody's";
    EXPECT_EQ(ChapterRailLayout::rowAt(rows, {979, 148}), std::optional<int>(1)) << "the whole column takes the pointer";
    EXPECT_EQ(ChapterRailLayout::rowAt(rows, {957, 150}), std::nullopt);
    // The callout stands left of the column, 8 clear of it, centred on the row.
    EXPECT_EQ(ChapterRailLayout::callout(rows[0], 100), QRectF(850, 105, 100, 30));
}

TEST(ChapterRail, TheHoverSurvivesALateExitOfTheRowLeft) {
    struct Step {
        bool enter;
        int chapter;
        std::optional<int> hovered;
    };
    // Leaving clears the hover only if it names the chapter now hovered. In the second sequence
    // the late exit of 2 must leave 3 alone, and in the last a repeated exit changes nothing.
    const std::vector<std::vector<Step>> cases{
        {{true, 2, 2}, {false, 2, std::nullopt}},
        {{true, 2, 2}, {true, 3, 3}, {false, 2, 3}},  // tick 3 reports its entry first
        {{true, 2, 2}, {false, 2, std::nullopt}, {true, 3, 3}},
        {{true, 3, 3}, {false, 3, std::nullopt}, {false, 3, std::nullopt}},
    };
    for (const auto& steps : cases) {
        RailHover hover;
        for (const auto& s : steps) {
            s.enter ? hover.enter(s.chapter) : hover.leave(s.chapter);
            EXPECT_EQ(hover.hovered, s.hovered);
        }
    }
}

TEST(ChapterRail, CalloutsGiveTheChapterStartAsMinutesAndSeconds) {
    quillaro::test::ensureGuiApplication();
    // Minutes don't roll over into hours: 6000 seconds read 100:00.
    const std::vector<std::pair<int, QString>> cases{{0, "00:00"}, {65, "01:05"}, {600, "10:00"}, {6000, "100:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(DisplayTexts::chapterStart(seconds), shown) << seconds;
    EXPECT_EQ(DisplayTexts::chapterHelp({1, "The year ahead", 0, 3, 65}), "Chapter 2: The year ahead");
}
