/*
 * Checks the arithmetic that places script lines on a canvas and decides which overlays show on
 * it. The geometry tests build plain numbered lines, pass them with a reading position and a
 * cursor token to CanvasGeometry::make, and compare the results with hand-worked numbers. The
 * overlay tests feed rows of flags to CanvasOverlays::make. No widget is created.
 */
#include <gtest/gtest.h>

#include <string>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/CanvasLayout.h"

using namespace quillaro;

namespace {

// One word a line: line k holds token k.
std::vector<PromptLine> numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "word" + std::to_string(i) + "\n";
    // The measure is one unit per byte against a limit of 1000, so these short words never wrap.
    return LineBreaker(1000, [](const std::string& s) { return double(s.size()); }).lines(Script(text));
}

// Height 1000 x 0.4 puts the eye line at 400, and 60 x 1.4 gives a pitch of 84. The last two
// values bound the rows kept: 10 before the current one and an end 26 after it.
CanvasGeometry::Layout tall() { return {800, 1000, 60, 1.4, 0.4, 64, 10, 26}; }

}  // namespace

TEST(CanvasGeometry, HalfwayThroughLineTwelveGlidesRowsHalfAPitchUp) {
    const auto lines = numberedLines(50);
    const auto g = CanvasGeometry::make(tall(), lines, 12.5, 12);
    EXPECT_DOUBLE_EQ(g.pitch, 84);
    EXPECT_DOUBLE_EQ(g.eyeLine, 400);
    EXPECT_DOUBLE_EQ(g.index, 12.5);
    // Row tops are 400 + (row - 12.5) x 84, so row 12 sits 42 above the eye line and row 13 sits
    // 42 below it.
    EXPECT_DOUBLE_EQ(g.rowTop(12), 358);
    EXPECT_DOUBLE_EQ(g.rowTop(13), 442);
    // The position is floored to 12 before the span is applied: 12 - 10 = 2 and 12 + 26 = 38, the
    // end being exclusive.
    EXPECT_EQ(g.first, 2);
    EXPECT_EQ(g.end, 38);
    EXPECT_DOUBLE_EQ(g.bandTop, 358);
    EXPECT_DOUBLE_EQ(g.markerTop(), 400 + 42 - 11);
}

TEST(CanvasGeometry, NothingMatchedPutsTheFirstLineAndTheBandOnTheEyeLine) {
    const auto g = CanvasGeometry::make(tall(), numberedLines(50), 0, -1);
    EXPECT_DOUBLE_EQ(g.rowTop(0), 400);
    EXPECT_DOUBLE_EQ(g.bandTop, 400);
    EXPECT_EQ(g.cursorLine, std::nullopt);
}

TEST(CanvasGeometry, TheWindowStopsAtBothEndsOfTheScript) {
    struct Case {
        double position;
        int lines, first, end;
    };
    // The span is clamped to the script: 3 - 10 becomes 0, and 45 + 26 becomes 50. An empty script
    // gives 0 to 0, hence no rows.
    for (const auto& c : {Case{3, 50, 0, 29}, Case{45.2, 50, 35, 50}, Case{0, 0, 0, 0}}) {
        const auto g = CanvasGeometry::make(tall(), numberedLines(c.lines), c.position, -1);
        EXPECT_EQ(g.first, c.first) << c.position;
        EXPECT_EQ(g.end, c.end) << c.position;
        EXPECT_EQ(g.hasRows(), c.end > c.first);
    }
}

TEST(CanvasGeometry, TextIsNeverLaidOutNarrowerThan120Points) {
    // The margin comes off both sides: 200 - 128 = 72 is raised to 120, 248 lands exactly on the
    // floor, and 249 is the first width above it.
    EXPECT_DOUBLE_EQ(CanvasGeometry::textWidthFor(200, 64), 120);
    EXPECT_DOUBLE_EQ(CanvasGeometry::textWidthFor(248, 64), 120);
    EXPECT_DOUBLE_EQ(CanvasGeometry::textWidthFor(249, 64), 121);
    EXPECT_DOUBLE_EQ(CanvasGeometry::textWidthFor(1920, 64), 1792);
}

TEST(CanvasOverlays, ShowEachPieceOnlyWhereTheTakeAndTheCanvasAllowIt) {
    using In = CanvasOverlays::Inputs;
    struct Case {
        const char* name;
        In in;
        bool browsing, rail, badge, input;
    };
    // The sixth input is the chapter count: the rail needs at least two. The preview row differs
    // from the others in its first flag, which takes away both rail and input.
    const Case cases[] = {
        {"at rest while still browsing", {true, false, true, false, false, 3, false, true}, false, false, false, false},
        {"practising, browsing", {true, true, true, false, false, 3, false, true}, true, true, false, true},
        {"recording", {true, true, false, true, false, 3, false, true}, false, true, true, true},
        {"preview canvas", {false, true, true, true, false, 3, false, true}, true, false, true, false},
        {"one chapter focused", {true, true, false, false, true, 3, false, true}, false, false, false, true},
        {"a single chapter", {true, true, false, false, false, 1, false, true}, false, false, false, true},
        {"two chapters", {true, true, false, false, false, 2, false, true}, false, true, false, true},
    };
    for (const auto& c : cases) {
        const auto o = CanvasOverlays::make(c.in);
        EXPECT_EQ(o.browsingOverlay, c.browsing) << c.name;
        EXPECT_EQ(o.chapterRail, c.rail) << c.name;
        EXPECT_EQ(o.badge, c.badge) << c.name;
        EXPECT_EQ(o.clearsBadge, c.badge) << c.name;
        EXPECT_EQ(o.takesInput, c.input) << c.name;
    }
    EXPECT_FALSE(CanvasOverlays::make({true, true, false, false, false, 0, false, false}).marker);
    EXPECT_TRUE(CanvasOverlays::make({true, true, false, false, false, 0, true, true}).hud);
}
