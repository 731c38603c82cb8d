/*
 * Follows chapter times from recording to a video description. A marker is fed the reading cursor
 * and the elapsed seconds, and notes the time at which each chapter is first entered. The marks
 * can be stored as JSON and are finally printed as a list of timestamps.
 */
#include "quillaro/core/ChapterMark.h"
#include "quillaro/core/ChapterMarker.h"
#include "quillaro/core/ChapterTimestamps.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace quillaro;

namespace {

// Builds chapters from titles and starting word positions. Each one ends where the next starts and
// the last ends at 100, so the starts must be given in ascending order.
std::vector<ScriptChapter> chaptersFrom(std::vector<std::pair<std::string, int>> starts) {
    std::vector<ScriptChapter> out;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1].second : 100;
        out.push_back({static_cast<int>(i), starts[i].first, {}, {}, {starts[i].second, end}, 0});
    }
    return out;
}

}  // namespace

TEST(ChapterMarker, MarksEachChapterOnceWhenFirstReached) {
    ChapterMarker marker(chaptersFrom({{"A", 0}, {"B", 10}}));
    // A cursor of -1, before any word is read, already counts as being in a chapter that starts at
    // word 0. Going back to word 3 later adds no second mark for A.
    marker.update(-1, 0.0);
    marker.update(5, 3.2);
    marker.update(12, 9.7);
    marker.update(3, 11.0);
    EXPECT_EQ(marker.marks(), (std::vector<ChapterMark>{{"A", 0.0}, {"B", 9.7}}));
    EXPECT_EQ(marker.reached(), (std::set<int>{0, 1}));
}

TEST(ChapterMarker, IgnoresCursorsBeforeTheFirstChapterAndJumps) {
    ChapterMarker before(chaptersFrom({{"A", 4}, {"B", 10}}));
    before.update(2, 1.0);
    EXPECT_TRUE(before.marks().empty());

    ChapterMarker jumping(chaptersFrom({{"A", 0}, {"B", 10}, {"C", 20}}));
    jumping.update(25, 4.0);  // straight into C: B is never marked
    jumping.update(0, 6.0);
    EXPECT_EQ(jumping.marks(), (std::vector<ChapterMark>{{"C", 4.0}, {"A", 6.0}}));

    ChapterMarker none({});
    none.update(0, 1.0);
    none.update(50, 2.0);
    EXPECT_TRUE(none.marks().empty());
}

// Marks are sorted by time, not by chapter. Negative and NaN times are stored as 0, which also
// keeps NaN out of the sort. B and A then tie at 0 and stay in the order they were recorded.
TEST(ChapterMarker, OrdersByTimeStablyAndClampsEarlyTimes) {
    ChapterMarker marker(chaptersFrom({{"A", 0}, {"B", 10}, {"C", 20}}));
    marker.update(20, 5.0);
    marker.update(10, -0.5);  // recorded at 0
    marker.update(0, std::nan(""));
    EXPECT_EQ(marker.marks(), (std::vector<ChapterMark>{{"B", 0.0}, {"A", 0.0}, {"C", 5.0}}));
}

TEST(ChapterMark, JsonForm) {
    const ChapterMark mark{"Intro", 12.5};
    EXPECT_EQ(json::dump(mark.toJson()), R"({"title":"Intro","seconds":12.5})");
    EXPECT_EQ(ChapterMark::fromJson(mark.toJson()), mark);
    EXPECT_EQ(ChapterMark::fromJson(json::parse(R"({"seconds":3,"title":"B","extra":[1]})")),
              (ChapterMark{"B", 3.0}));
    for (const char* bad : {R"({"title":"A"})", R"({"seconds":1})", R"({"title":1,"seconds":1})",
                            R"({"title":"A","seconds":"1"})", R"(["A",1])", R"({"title":"A","seconds":null})"})
        EXPECT_THROW(ChapterMark::fromJson(json::parse(bad)), JsonError) << bad;
    // JSON has no way to write infinity, so the failure comes when writing and not at a later
    // read.
    EXPECT_THROW(ChapterMark({"A", std::numeric_limits<double>::infinity()}).toJson(), JsonError);
}

TEST(ChapterTimestamps, ListsForVideoDescriptions) {
    // The first entry is printed as 0:00 whatever its time, here 7.9 seconds. Later times are cut
    // to whole seconds, and hours appear only from 3600 on: 3725 is 1:02:05.
    EXPECT_EQ(ChapterTimestamps::youTube({{"Intro", 7.9}, {"Main", 65.4}, {"Outro", 3725.0}}),
              "0:00 Intro\n1:05 Main\n1:02:05 Outro");
    EXPECT_EQ(ChapterTimestamps::youTube({{"Only", 42.0}}), "0:00 Only");
    EXPECT_EQ(ChapterTimestamps::youTube({}), "");
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0, "0:00"},        {59.99, "0:59"},       {60, "1:00"},          {3599, "59:59"},
                          {3600, "1:00:00"},  {3723, "1:02:03"},     {36000, "10:00:00"},   {-3, "0:00"}};
    // Each time is tested in second place, since the first entry would print 0:00 and hide it.
    for (const auto& c : cases)
        EXPECT_EQ(ChapterTimestamps::youTube({{"x", 0}, {"A", c.seconds}}), std::string("0:00 x\n") + c.text + " A");
}
