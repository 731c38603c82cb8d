/*
 * Checks the model that moves a scroll position towards spoken anchors, the stepper that turns
 * deltas into whole steps, and the arithmetic that places lines around an eye line. For the model,
 * anchors set the target and teach it a reading rate, and ticks then ease the position towards
 * that target. Times are passed in as plain seconds, so the order and spacing of calls decide each
 * result.
 */
#include "quillaro/core/CuelineGeometry.h"
#include "quillaro/core/ScrollModel.h"
#include "quillaro/core/ScrollStepper.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace quillaro;

namespace {

// In order: starting, lowest and highest rate in tokens per second; weight of a new rate sample;
// easing speed; longest lead in tokens; extra hold in seconds; share of the rate used for the
// lead; distance behind that is tolerated; delay in seconds before stepping back.
const ScrollConfig running{2.6, 0.8, 6.5, 0.25, 5.0, 3.0, 0.6, 0.85, 8.0, 0.8};
// The share of the remaining distance covered in dt seconds. It is exponential, so with a fixed
// target two short ticks end where one long tick would: alpha(0.1) is about 0.39 and alpha(0.5)
// about 0.92.
double alpha(double dt) { return 1 - std::exp(-5.0 * dt); }

}  // namespace

TEST(ScrollModel, FirstTickSnapsToTheAnchor) {
    ScrollModel model(running);
    EXPECT_EQ(model.position(), 0);
    EXPECT_EQ(model.rate(), 2.6);
    model.anchor(40, 3.0);
    EXPECT_EQ(model.tick(1234.5), 40);
    ScrollModel unanchored(running);
    EXPECT_EQ(unanchored.tick(7), 0);
}

TEST(ScrollModel, LearnsTheRateFromForwardAnchors) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> anchors;
        double rate;
    };
    // A sample is tokens moved divided by seconds passed, clamped to 0.8 to 6.5, and the rate
    // takes a quarter step towards it: 4 tokens in 1 s give 2.6 + 0.25 * 1.4 = 2.95. In the last
    // case the sample runs from the skipped anchor, 3 tokens in 1 s, not from the first.
    const Case cases[] = {
        {"the first anchor leaves the rate", {{10, 1.0}}, 2.6},
        {"anchors 0.1 s apart leave it", {{0, 0.0}, {5, 0.1}}, 2.6},
        {"fast reading is clamped to the maximum", {{0, 0.0}, {10, 1.0}}, 2.6 + 0.25 * (6.5 - 2.6)},
        {"slow reading is clamped to the minimum", {{0, 0.0}, {1, 10.0}}, 2.6 + 0.25 * (0.8 - 2.6)},
        {"in range it is smoothed", {{0, 0.0}, {4, 1.0}}, 2.6 + 0.25 * (4 - 2.6)},
        {"exactly 0.15 s apart counts", {{0, 0.0}, {1, 0.15}}, 2.6 + 0.25 * (6.5 - 2.6)},
        {"going back leaves it", {{20, 0.0}, {12, 1.0}}, 2.6},
        {"a repeated anchor leaves it", {{20, 0.0}, {20, 1.0}}, 2.6},
        {"a close anchor still moves the anchor", {{0, 0.0}, {3, 0.1}, {6, 1.1}}, 2.6 + 0.25 * (3 - 2.6)},
    };
    for (const auto& c : cases) {
        ScrollModel model(running);
        for (auto [index, time] : c.anchors) model.anchor(index, time);
        EXPECT_NEAR(model.rate(), c.rate, 1e-12) << c.name;
    }
}

TEST(ScrollModel, MovesTowardsTheAnchorPlusALead) {
    // Not speaking: the target is the anchor itself.
    ScrollModel quiet(running);
    quiet.anchor(10, 0.0);
    quiet.tick(0.0);
    quiet.anchor(20, 1.0);
    // The step is measured from the previous tick at 0.0, not from the anchor at 1.0.
    EXPECT_NEAR(quiet.tick(1.016), 10 + alpha(1.016) * 10, 1e-12);

    // Speaking, 0.5 s after an anchor at the default rate: a lead of 1.105 tokens.
    ScrollModel speaking(running);
    speaking.setSpeaking(true);
    speaking.anchor(10, 0.0);
    speaking.tick(0.0);
    // The lead is rate times 0.85 times the time since the anchor: 2.6 * 0.85 * 0.5 = 1.105.
    EXPECT_NEAR(speaking.tick(0.5), 10 + alpha(0.5) * 1.105, 1e-12);

    // The lead stops at 3 tokens, and applies only until 0.6 + 3 / rate after the anchor.
    const double hold = 0.6 + 3.0 / 2.6;
    // At 1.7 s the uncapped lead would be about 3.76, so the cap applies; at 1.3 s it is 2.873 and
    // stays as it is. The two middle cases sit on either side of the hold's end, near 1.754 s.
    for (auto [time, target] : {std::pair{1.7, 3.0}, {hold - 1e-9, 3.0}, {hold + 1e-9, 0.0}, {1.3, 2.6 * 0.85 * 1.3}}) {
        ScrollModel model(running);
        model.setSpeaking(true);
        model.anchor(0, 0.0);
        model.tick(0.0);
        EXPECT_NEAR(model.tick(time), alpha(time) * target, 1e-12) << time;
    }
}

TEST(ScrollModel, HoldsWhenAheadAndStepsBackOnlyAfterADelay) {
    ScrollModel small(running);
    small.jump(20, 0.0);
    small.tick(0.0);
    small.anchor(14, 0.0);
    // Being 6 ahead is within the tolerated 8, so the position must stay exactly put however long
    // it lasts.
    for (double t = 0.016; t < 3; t += 0.016) ASSERT_EQ(small.tick(t), 20) << t;

    ScrollModel large(running);
    large.jump(30, 0.0);
    large.tick(0.0);
    large.anchor(20, 0.0);
    EXPECT_EQ(large.tick(0.1), 30);  // the wait starts here
    EXPECT_EQ(large.tick(0.5), 30);
    EXPECT_EQ(large.tick(0.899), 30);
    // Only the 0.001 s since the last tick counts; the time spent waiting must not turn into one
    // large jump.
    EXPECT_NEAR(large.tick(0.9), 30 - alpha(0.001) * 10, 1e-12);
    const double before = large.position();
    EXPECT_NEAR(large.tick(1.0), before + alpha(0.1) * (20 - before), 1e-12);

    // The target catching up ends the wait; the next time it starts afresh.
    ScrollModel caught(running);
    caught.jump(30, 0.0);
    caught.tick(0.0);
    caught.anchor(20, 0.0);
    caught.tick(0.5);
    caught.anchor(25, 0.6);  // within the threshold again
    caught.tick(0.7);
    caught.anchor(20, 0.8);
    caught.tick(0.9);
    // A wait still running from 0.5 would have ended at 1.3, so holding here proves that the tick
    // at 0.7 cancelled it.
    EXPECT_EQ(caught.tick(1.6), 30);  // 0.7 s into the new wait
    EXPECT_LT(caught.tick(1.75), 30);
}

TEST(ScrollModel, TicksBackInTimeJumpsAndReset) {
    ScrollModel model(running);
    model.anchor(10, 0.0);
    model.tick(1.0);
    model.anchor(20, 1.0);
    EXPECT_EQ(model.tick(0.5), 10);  // earlier than the last tick: dt counts as 0
    EXPECT_NEAR(model.tick(0.6), 10 + alpha(0.1) * 10, 1e-12);  // measured from the recorded 0.5

    // A jump clamps negative positions to 0 and moves the anchor too; otherwise the next tick
    // would drift back towards 20.
    model.jump(-3, 2.0);
    EXPECT_EQ(model.position(), 0);
    EXPECT_EQ(model.tick(2.1), 0);  // the anchor is at 0 too
    model.jump(50, 2.2);
    EXPECT_EQ(model.position(), 50);

    model.anchor(60, 3.0);
    model.anchor(70, 4.0);
    EXPECT_NE(model.rate(), 2.6);
    model.reset();
    EXPECT_EQ(model.rate(), 2.6);
    EXPECT_EQ(model.position(), 0);
    model.anchor(5, 9.0);
    EXPECT_EQ(model.tick(9.5), 5);  // not ticked since the reset: snaps again
}

TEST(ScrollStepper, WholeStepsWithRemainder) {
    ScrollStepper stepper(28);
    // Three tens make 30: one step of 28 with 2 left over. A change of direction drops the
    // remainder, so the final 56 gives 2 steps; keeping the pending -9 would leave 47 and only 1.
    const std::pair<double, int> adds[] = {{10, 0}, {10, 0}, {10, 1}, {-5, 0}, {-60, -2}, {0, 0}, {56, 2}};
    for (auto [delta, steps] : adds) EXPECT_EQ(stepper.add(delta), steps) << delta;

    ScrollStepper remainder(28);
    remainder.add(30);                // 2 pending
    EXPECT_EQ(remainder.add(-5), 0);  // the 2 are dropped: -5 pending
    EXPECT_EQ(remainder.add(-60), -2);  // -65: two steps, -9 pending
    EXPECT_EQ(remainder.add(-19), -1);  // -28: exactly one more
    EXPECT_EQ(remainder.threshold(), 28);
}

TEST(CuelineGeometry, EyeLineArithmetic) {
    EXPECT_EQ(CuelineGeometry::contentOffset(5.5, 3, 40, 200), 200 - 40 * 2.5);
    EXPECT_EQ(CuelineGeometry::lineTop(6, 5.5, 3, 40, 200), 100 + 40 * 3);
    EXPECT_EQ(CuelineGeometry::bandOffset(std::nullopt, 5.5, 3, 40, 200), 200);
    EXPECT_EQ(CuelineGeometry::bandOffset(3, 3, 3, 40, 200), 200);
    // The band depends on its distance from the position, 4 - 3.25 = 0.75 lines, so index 3
    // cancels out.
    EXPECT_EQ(CuelineGeometry::bandOffset(4, 3.25, 3, 40, 200), 200 + 40 * 0.75);
}
