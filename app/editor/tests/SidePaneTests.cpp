/*
 * Checks how the open side panes share a window's width with the page. The page keeps 280 and each
 * open pane costs a further 10 beside its own width; what is left goes to the panes. Stored widths
 * are first brought into each pane's range, then shrunk towards the minimums when they don't fit.
 * The expected sums repeat these numbers by hand, so a changed range or gap has to be changed here
 * too.
 */
#include <gtest/gtest.h>

#include "quillaro/editor/SidePane.h"

namespace quillaro {
namespace {

using Open = std::vector<std::pair<SidePane, double>>;

TEST(SidePaneFit, TheWorkedExampleShrinksBothPanesInProportionToTheirRoom) {
    // At 900 the panes get 900 - 300 = 600 but want 720. The 120 too many are split by the room
    // above the minimums, 420 - 340 = 80 and 300 - 240 = 60, giving about 351.4 and 248.6. At 700
    // only 400 is left, less than the minimums' 580, so both stop there.
    const Open open{{SidePane::ai, 420}, {SidePane::history, 300}};
    struct Case {
        double available, ai, history;
    } cases[] = {
        {1180, 420, 300},
        {900, 420 - 120.0 * 80 / 140, 300 - 120.0 * 60 / 140},
        {700, 340, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        const auto fitted = SidePanes::fit(open, c.available);
        ASSERT_EQ(fitted.size(), 2u);
        EXPECT_NEAR(fitted.at(SidePane::ai), c.ai, 1e-9);
        EXPECT_NEAR(fitted.at(SidePane::history), c.history, 1e-9);
    }
    // Between room to spare and the minimums the panes fill exactly what the page leaves them.
    const auto narrow = SidePanes::fit(open, 900);
    EXPECT_NEAR(narrow.at(SidePane::ai) + narrow.at(SidePane::history), 900 - (280 + 10 * 2), 1e-9);
}

TEST(SidePaneFit, StoredWidthsAreDrawnInsideTheirRangesAndNothingOpenGivesNothing) {
    EXPECT_TRUE(SidePanes::fit({}, 1180).empty());
    struct Case {
        SidePane pane;
        double stored, drawn;
    } cases[] = {
        {SidePane::version, 700, 620},
        {SidePane::sound, 100, 260},
        {SidePane::camera, 300, 300},
        {SidePane::appearance, 460, 460},
    };
    for (const auto& c : cases) {
        // 4000 leaves room to spare, so only the range can change the stored width.
        const auto fitted = SidePanes::fit({{c.pane, c.stored}}, 4000);
        ASSERT_EQ(fitted.size(), 1u);
        EXPECT_EQ(fitted.at(c.pane), c.drawn) << int(c.pane);
    }
}

TEST(SidePaneFit, AWindowTooNarrowForTheMinimumsDrawsEveryPaneAtItsMinimum) {
    Open open;
    for (SidePane pane : SidePanes::all) open.emplace_back(pane, 1000);
    // The six panes of the range table below need 1660 + 280 + 60 = 2000, so even 1500 is too
    // narrow.
    for (double available : {0.0, 600.0, 1500.0}) {
        const auto fitted = SidePanes::fit(open, available);
        ASSERT_EQ(fitted.size(), SidePanes::all.size());
        for (SidePane pane : SidePanes::all) EXPECT_EQ(fitted.at(pane), SidePanes::widthRange(pane).lower) << available;
    }
}

TEST(SidePaneFit, TheMinimumRowHoldsThePageKeepAndEveryPaneAtItsMinimum) {
    EXPECT_EQ(SidePanes::minimumRow({}), 280);
    // The row depends on which panes are open, not on their stored widths: version stored as 0
    // still counts with its 240.
    struct Case {
        Open open;
        double row;
    } cases[] = {
        {{{SidePane::sound, 300}}, 280 + 10 + 260},
        {{{SidePane::camera, 380}, {SidePane::sound, 360}, {SidePane::appearance, 460}}, 280 + 30 + 280 + 260 + 300},
        {{{SidePane::ai, 900}, {SidePane::version, 0}, {SidePane::history, 300}}, 280 + 30 + 340 + 240 + 240},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SidePanes::minimumRow(c.open), c.row);
        // At that width every pane is at its minimum and the page has just its keep; a point
        // more and the panes begin to grow.
        const auto atMinimum = SidePanes::fit(c.open, c.row);
        double panes = 0;
        for (const auto& [pane, stored] : c.open) {
            EXPECT_EQ(atMinimum.at(pane), SidePanes::widthRange(pane).lower) << int(pane);
            panes += atMinimum.at(pane) + 10;
        }
        EXPECT_EQ(c.row - panes, 280);
        // 40 is all the first case can take: sound grows from 260 to its stored 300. A larger step
        // would leave width over there and fail the sum.
        const auto wider = SidePanes::fit(c.open, c.row + 40);
        double grown = 0;
        for (const auto& [pane, stored] : c.open) grown += wider.at(pane) - atMinimum.at(pane);
        EXPECT_NEAR(grown, 40, 1e-9);
    }
}

TEST(SidePaneFit, TheRangesAreThePanes) {
    const std::pair<SidePane, SidePanes::WidthRange> ranges[] = {
        {SidePane::ai, {340, 600}},    {SidePane::version, {240, 620}}, {SidePane::camera, {280, 380}},
        {SidePane::sound, {260, 360}}, {SidePane::history, {240, 460}}, {SidePane::appearance, {300, 460}},
    };
    for (const auto& [pane, range] : ranges) EXPECT_EQ(SidePanes::widthRange(pane), range) << int(pane);
}

}  // namespace
}  // namespace quillaro
