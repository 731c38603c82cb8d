/*
 * Pins down how a diff row looks for each kind of line change and how rows fade in one after
 * another. Colours are resolved per scheme and compared as plain RGB, while the entrance is
 * checked as a pure function of row, elapsed seconds and Reduce Motion, so no clock or widget is
 * needed.
 */
#include <gtest/gtest.h>

#include "quillaro/kit/DiffRowLook.h"

namespace quillaro {
namespace {

// rgb() leaves out the alpha, so these comparisons say nothing about translucency.
QRgb in(const DynamicColour& c, AppAppearanceScheme scheme) { return c.resolved(scheme).rgb(); }

TEST(DiffRowLook, EachChangeHasItsSignColoursBackgroundAndStrike) {
    const auto light = AppAppearanceScheme::light, dark = AppAppearanceScheme::dark;
    const DiffRowLook context = DiffRowLook::of(LineChange::context);
    EXPECT_EQ(context.marker, QStringLiteral(" "));
    EXPECT_EQ(in(context.markerColour, light), QColor(0x8A867E).rgb());
    EXPECT_EQ(in(context.textColour, dark), QColor(0xA5A5AB).rgb());
    // Context rows have no background at all, rather than a transparent one.
    EXPECT_FALSE(context.background);
    EXPECT_FALSE(context.struckThrough);

    const DiffRowLook added = DiffRowLook::of(LineChange::added);
    EXPECT_EQ(added.marker, QStringLiteral("+"));
    EXPECT_EQ(in(added.textColour, light), QColor(0x1E6B36).rgb());
    EXPECT_EQ(in(added.markerColour, dark), QColor(0x9BE3B0).rgb());
    // ASSERT ends the test here if the background is missing, before it is dereferenced below.
    ASSERT_TRUE(added.background);
    EXPECT_EQ(in(*added.background, light), QColor(0xE3F3E6).rgb());
    EXPECT_EQ(in(*added.background, dark), QColor(0x1F3A28).rgb());
    EXPECT_FALSE(added.struckThrough);

    const DiffRowLook removed = DiffRowLook::of(LineChange::removed);
    EXPECT_EQ(removed.marker, QStringLiteral("-"));  // the hyphen-minus, not the counts' minus sign
    EXPECT_EQ(in(removed.textColour, light), QColor(0xA8322A).rgb());
    EXPECT_EQ(in(removed.textColour, dark), QColor(0xF2A7A0).rgb());
    ASSERT_TRUE(removed.background);
    EXPECT_EQ(in(*removed.background, light), QColor(0xFCE8E6).rgb());
    EXPECT_EQ(in(*removed.background, dark), QColor(0x3D2322).rgb());
    EXPECT_TRUE(removed.struckThrough);
}

TEST(DiffRowEntrance, RowsWaitInStepsUpToTheTwentiethAndNotAtAllUnderReduceMotion) {
    struct Case {
        // Each row waits 0.015 s longer than the one before, capped at row 20: 20 × 0.015 = 0.3,
        // and row 25 gets 0.3 instead of 0.375.
        int row;
        double delay;
    } cases[] = {{0, 0}, {1, 0.015}, {20, 0.3}, {25, 0.3}, {200, 0.3}};
    for (const auto& c : cases) {
        EXPECT_NEAR(DiffRowEntrance::delay(c.row, false), c.delay, 1e-12) << c.row;
        EXPECT_EQ(DiffRowEntrance::delay(c.row, true), 0) << c.row;
    }
    EXPECT_EQ(DiffRowEntrance::token(false).duration.count(), 250);
    EXPECT_EQ(DiffRowEntrance::token(true).duration.count(), 200);
    // The length is the last row's delay plus one fade: 300 rows give 0.3 + 0.25 = 0.55.
    EXPECT_NEAR(DiffRowEntrance::length(300, false), 0.55, 1e-12);
    // Two rows end with row 1, so 0.015 + 0.25 = 0.265.
    EXPECT_NEAR(DiffRowEntrance::length(2, false), 0.265, 1e-12);
    EXPECT_NEAR(DiffRowEntrance::length(300, true), 0.2, 1e-12);
}

TEST(DiffRowEntrance, ARowFadesInFromFourPointsLeftOnceItsDelayIsOver) {
    using State = DiffRowEntrance::State;
    EXPECT_EQ(DiffRowEntrance::at(0, 0, false), (State{0, -4}));
    // At the very moment its delay ends the row is still at its starting state.
    EXPECT_EQ(DiffRowEntrance::at(20, 0.3, false), (State{0, -4}));
    EXPECT_EQ(DiffRowEntrance::at(200, 0.55, false), (State{1, 0}));
    // Row 1 starts at 0.015, and 0.125 is half of the 0.25 s fade.
    const State halfway = DiffRowEntrance::at(1, 0.015 + 0.125, false);
    EXPECT_GT(halfway.opacity, 0.5);  // ease-out: past half at half time
    EXPECT_LT(halfway.opacity, 1);
    // Offset and opacity share one progress value: at opacity 0.75 the row stands at -1.
    EXPECT_NEAR(halfway.offsetX, -4 * (1 - halfway.opacity), 1e-12);
    // Under Reduce Motion rows 0 and 200 stand at the same place at every moment.
    for (double t : {0.0, 0.05, 0.1, 0.2}) EXPECT_EQ(DiffRowEntrance::at(0, t, true), DiffRowEntrance::at(200, t, true));
    EXPECT_EQ(DiffRowEntrance::at(200, 0.2, true), (State{1, 0}));
}

}  // namespace
}  // namespace quillaro
