#include <gtest/gtest.h>

#include "quillaro/display/ChapterBar.h"
#include "quillaro/display/DisplayTexts.h"

using namespace quillaro;

namespace {

// Chapters of these line counts, each `tokens` tokens long.
std::vector<PromptChapter> chapters(std::initializer_list<int> lines, int tokens = 10) {
    std::vector<PromptChapter> out;
    int index = 0;
    for (const int count : lines) {
        out.push_back({index, "Chapter " + std::to_string(index), index * tokens, count, 0});
        ++index;
    }
    return out;
}

}  // namespace

TEST(ChapterBar, SegmentsShareTheBarByLinesWithASixPointFloor) {
    struct Case {
        std::vector<PromptChapter> chapters;
        double width, gap;
        std::vector<double> widths;
    };
    const std::vector<Case> cases{
        {chapters({10, 30, 60}), 400, 3, {39.4, 118.2, 236.4}},
        {chapters({0, 50, 50}), 400, 3, {6, 197, 197}},  // the floor, even beyond the bar
        {chapters({0, 0, 0}), 400, 3, {6, 6, 6}},        // no lines: the total counts as 1
        {chapters({4}), 100, 3, {100}},                  // one chapter: no gap
        {chapters({1, 1}), 9, 3, {6, 6}},                // too narrow: wider than the bar, untrimmed
        {{}, 400, 3, {}},
    };
    for (const auto& c : cases) {
        const auto widths = ChapterBarLayout::segmentWidths(c.chapters, c.width, c.gap);
        ASSERT_EQ(widths.size(), c.widths.size());
        for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << c.width << " " << i;
    }
}

TEST(ChapterBar, TheRowIsCentredAndItsGapsBelongToNoSegment) {
    const auto row = ChapterBarLayout::segments(chapters({10, 30, 60}), 400, 3);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0].x, 0, 1e-9);
    EXPECT_NEAR(row[1].x, 42.4, 1e-9);
    EXPECT_NEAR(row[2].x + row[2].width, 400, 1e-9);
    // Segments wider together than the bar overflow on both sides alike.
    const auto wide = ChapterBarLayout::segments(chapters({1, 1}), 9, 3);
    EXPECT_NEAR(wide[0].x, -3, 1e-9);
    EXPECT_NEAR(wide[1].x + wide[1].width, 12, 1e-9);

    struct Hit {
        double x;
        std::optional<int> segment;
    };
    for (const auto& [x, segment] : {Hit{0, 0}, Hit{39.3, 0}, Hit{40, std::nullopt}, Hit{42.4, 1}, Hit{399.9, 2},
                                     Hit{400, std::nullopt}, Hit{-1, std::nullopt}})
        EXPECT_EQ(ChapterBarLayout::segmentAt(row, x), segment) << x;
}

TEST(ChapterBar, FillsFollowTheCursorThroughEachChapter) {
    // Three chapters of ten tokens; the middle one is empty (it starts where the next does).
    auto list = chapters({10, 10, 10});
    std::vector<PromptChapter> withEmpty{list[0], {1, "Empty", 10, 0, 0}, {2, "Last", 10, 10, 0}};
    struct Case {
        const std::vector<PromptChapter>* chapters;
        int cursor;
        std::vector<double> fills;
    };
    for (const auto& c : {Case{&list, -1, {0, 0, 0}},         // before the first match
                          Case{&list, 0, {0.1, 0, 0}},         // the cursor token counts as read
                          Case{&list, 10, {1, 0.1, 0}},        // the first token of a chapter of 10
                          Case{&list, 29, {1, 1, 1}},          // the last token of the script
                          Case{&withEmpty, 9, {1, 0, 0}},      // an empty chapter reads 0 before it
                          Case{&withEmpty, 10, {1, 1, 0.05}}})  // and full from its start
    {
        const auto fills = ChapterBarLayout::fills(*c.chapters, c.cursor, 30);
        ASSERT_EQ(fills.size(), c.fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], c.fills[i], 1e-9) << c.cursor << " " << i;
    }
}

TEST(ChapterBar, ATooltipNamesTheChapterCountedFromOne) {
    EXPECT_EQ(DisplayTexts::chapterHelp({0, "Intro", 0, 3, 0}), QStringLiteral("Chapter 1: Intro"));
    EXPECT_EQ(DisplayTexts::chapterHelp({11, "100% of %1", 0, 3, 0}), QStringLiteral("Chapter 12: 100% of %1"));
    EXPECT_EQ(DisplayTexts::chapterHelp({2, "", 0, 3, 0}), QStringLiteral("Chapter 3: "));
}
