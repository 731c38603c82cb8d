/*
 * Checks the motion tokens: spring shapes and lengths, eased curves, and how Reduce Motion swaps a
 * token for the short one. The last two tests change QUILLARO_REDUCE_MOTION for the whole process
 * and unset it when done, since the shared appearance reads it while running.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/Motion.h"

namespace quillaro {
namespace {

// Holds a reference, not a copy, because some tests compare token addresses.
struct Named {
    const char* name;
    const MotionToken& token;
};

std::vector<Named> springs() {
    return {{"standard", Motion::standard()}, {"gentle", Motion::gentle()}, {"quick", Motion::quick()},
            {"bouncy", Motion::bouncy()}, {"hover", Motion::hover()}};
}

// Samples the curve at 1001 evenly spaced points, both ends included, and returns the highest
// value. Starting from 0 is fine because these curves end at 1.
double peak(const MotionToken& token) {
    double highest = 0;
    for (int i = 0; i <= 1000; ++i) highest = std::max(highest, token.curve.valueForProgress(i / 1000.0));
    return highest;
}

TEST(Motion, EverySpringEndsExactlyAtOneAfterItsSettlingTime) {
    for (const auto& [name, token] : springs()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(token.curve.valueForProgress(0.0), 0.0);
        // Exact equality matters: an animation that ended at 0.999 would leave its widget just
        // short of the target.
        EXPECT_EQ(token.curve.valueForProgress(1.0), 1.0);
        // Close to rest well before the end: the settling time is not padded.
        EXPECT_NEAR(token.curve.valueForProgress(0.97), 1.0, 0.01);
        EXPECT_GT(token.duration.count(), 0);
    }
}

TEST(Motion, CriticallyDampedSpringsNeverPassOneAndTheBouncyOneDoes) {
    // Without overshoot the highest sample is the end value itself, so the bound is 1.0 with no
    // tolerance.
    EXPECT_LE(peak(Motion::gentle()), 1.0);
    EXPECT_LE(peak(Motion::quick()), 1.0);
    // The bouncy spring must pass its target by more than 5 percent, whereas standard stays under
    // 1 percent.
    EXPECT_GT(peak(Motion::bouncy()), 1.05);
    EXPECT_GT(peak(Motion::standard()), 1.0);  // a damping fraction of 0.9 overshoots a little
    EXPECT_LT(peak(Motion::standard()), 1.01);
}

TEST(Motion, SpringLengthsFollowTheirResponses) {
    // A faster response settles sooner; the same damping scales with the response.
    EXPECT_LT(Motion::hover().duration, Motion::standard().duration);
    EXPECT_LT(Motion::quick().duration, Motion::gentle().duration);
    // At equal damping the settling time is proportional to the response, so the ratio is 0.28 /
    // 0.6, about 0.467.
    EXPECT_NEAR(springSettlingTime(0.28, 1.0) / springSettlingTime(0.6, 1.0), 0.28 / 0.6, 1e-9);
    EXPECT_NEAR(Motion::gentle().duration.count(), 881, 2);
}

TEST(Motion, EasedTokensHaveTheirCurvesAndLengths) {
    EXPECT_EQ(Motion::fast().duration.count(), 140);
    EXPECT_EQ(Motion::fade().duration.count(), 250);
    EXPECT_EQ(Motion::countdown().duration.count(), 1000);
    EXPECT_EQ(Motion::countdown().curve.type(), QEasingCurve::Linear);
    EXPECT_EQ(Motion::pulse().duration.count(), 1600);
    EXPECT_TRUE(Motion::pulse().repeats);
    EXPECT_EQ(Motion::reduced().duration.count(), 200);
    // Ease-out: more than half the way at half the time.
    EXPECT_GT(Motion::reduced().curve.valueForProgress(0.5), 0.6);
}

TEST(Motion, ReduceMotionMakesEveryTokenTheShortEaseOut) {
    const std::vector<Named> all = {{"standard", Motion::standard()}, {"gentle", Motion::gentle()},
                                    {"quick", Motion::quick()},       {"fast", Motion::fast()},
                                    {"fade", Motion::fade()},         {"bouncy", Motion::bouncy()},
                                    {"hover", Motion::hover()},       {"pulse", Motion::pulse()},
                                    {"countdown", Motion::countdown()}};
    for (const auto& [name, token] : all) {
        SCOPED_TRACE(name);
        // Addresses are compared: the reduced token must be the shared object itself, and without
        // Reduce Motion the given token comes back untouched.
        EXPECT_EQ(&Motion::effective(token, true), &Motion::reduced());
        EXPECT_EQ(&Motion::effective(token, false), &token);
    }
}

TEST(Motion, TheEnvironmentOverridesTheDesktopsReduceMotion) {
    ::setenv("QUILLARO_REDUCE_MOTION", "1", 1);
    EXPECT_TRUE(KitAppearance::shared().reduceMotion());
    // This form takes no flag and consults the shared appearance, so it sees the variable set
    // above.
    EXPECT_EQ(&Motion::effective(Motion::bouncy()), &Motion::reduced());
    ::setenv("QUILLARO_REDUCE_MOTION", "0", 1);
    EXPECT_FALSE(KitAppearance::shared().reduceMotion());
    ::unsetenv("QUILLARO_REDUCE_MOTION");
}

// The transaction token exists just while the callback runs; code called inside reads it to learn
// how to animate.
TEST(Motion, WithMotionOffersItsTokenOnlyDuringTheChange) {
    ::unsetenv("QUILLARO_REDUCE_MOTION");
    EXPECT_EQ(Motion::transaction(), nullptr);
    const MotionToken* seen = nullptr;
    withMotion(Motion::fast(), [&] { seen = Motion::transaction(); });
    EXPECT_EQ(seen, &Motion::fast());
    // The token must be cleared afterwards, or later unrelated changes would animate too.
    EXPECT_EQ(Motion::transaction(), nullptr);
    ::setenv("QUILLARO_REDUCE_MOTION", "1", 1);
    withMotion(Motion::fast(), [&] { seen = Motion::transaction(); });
    // The transaction holds the token after Reduce Motion is applied, so readers need not check
    // the setting themselves.
    EXPECT_EQ(seen, &Motion::reduced());
    ::unsetenv("QUILLARO_REDUCE_MOTION");
}

}  // namespace
}  // namespace quillaro
