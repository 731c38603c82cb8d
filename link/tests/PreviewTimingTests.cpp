/*
 * Checks three parts of preview timing: the measured delay and jitter, the frame rate chosen for
 * the phone's heat, and the gate that admits or refuses pictures. Times are passed in as plain
 * seconds, so nothing here waits or reads a clock. PreviewLatency and PreviewGate keep state
 * between calls, which makes the order of the calls part of each test.
 */
#include "quillaro/link/PreviewGate.h"
#include "quillaro/link/PreviewLatency.h"
#include "quillaro/link/PreviewPacing.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

// A clock offset whose estimate puts the phone's clock `offset` seconds ahead.
ClockOffset offsetBy(double offset) {
    ClockOffset clock(16);
    clock.add({offset, 0.01});
    return clock;
}

TEST(PreviewLatency, EmptyAndWithoutClock) {
    PreviewLatency latency;
    EXPECT_EQ(latency.milliseconds(), std::nullopt);
    EXPECT_EQ(latency.jitterMilliseconds(), std::nullopt);
    // Without a clock offset a transit is still recorded, but no delay. One transit has no
    // predecessor to differ from, so there is no jitter yet.
    latency.record(10.0, 10.05, nullptr);
    EXPECT_EQ(latency.milliseconds(), std::nullopt);
    EXPECT_EQ(latency.jitterMilliseconds(), std::nullopt);
    const ClockOffset noSamples(16);
    latency.record(10.1, 10.16, &noSamples);
    EXPECT_TRUE(latency.delays().empty());
    EXPECT_EQ(latency.transits().size(), 2u);
    // The transits are 50 ms and 60 ms. The clock without samples counted as no clock, yet the
    // jitter does not need one.
    EXPECT_EQ(latency.jitterMilliseconds(), 10);
}

TEST(PreviewLatency, MedianDelayAndJitter) {
    struct Case {
        const char* name;
        std::vector<double> delays;
        std::optional<int> milliseconds;
    };
    const std::vector<Case> cases = {
        {"upper middle of four", {0.050, 0.070, 0.060, 0.090}, 70},
        {"upper middle of two", {0.010, 0.020}, 20},
        {"half away from zero", {0.0125}, 13},
        {"negative half away from zero", {-0.0125}, -13},
        {"not finite", {std::numeric_limits<double>::infinity()}, std::nullopt},
        {"no number", {0.01, std::nan(""), 0.02}, std::nullopt},
        {"beyond an int", {3e6}, std::nullopt},
    };
    const ClockOffset clock = offsetBy(100.0);
    for (const auto& c : cases) {
        PreviewLatency latency;
        // The sending time is on the phone's clock, 100 s ahead, and the arrival on the local one.
        // For i = 1 and a delay of 0.070 that is 101 and 1.070, and 1.070 + 100 - 101 gives 70 ms.
        for (std::size_t i = 0; i < c.delays.size(); ++i) latency.record(100.0 + i, i + c.delays[i], &clock);
        EXPECT_EQ(latency.milliseconds(), c.milliseconds) << c.name;
    }

    PreviewLatency jitter;
    // Jitter is the mean size of the steps between successive transits: 20 ms and 10 ms give 15.
    for (double transit : {1.000, 1.020, 1.010}) jitter.record(50.0, 50.0 + transit, nullptr);
    EXPECT_EQ(jitter.jitterMilliseconds(), 15);
    PreviewLatency shifted;  // the clock offset cancels out
    for (double transit : {1.000, 1.020, 1.010}) shifted.record(50.0, 50.0 + transit + 3600.0, nullptr);
    EXPECT_EQ(shifted.jitterMilliseconds(), 15);

    PreviewLatency broken;
    broken.record(std::nan(""), 1.0, &clock);
    broken.record(std::numeric_limits<double>::infinity(), 1.0, &clock);
    EXPECT_EQ(broken.milliseconds(), std::nullopt);
    EXPECT_EQ(broken.jitterMilliseconds(), std::nullopt);
}

TEST(PreviewLatency, KeepsTheLastThirty) {
    PreviewLatency latency;
    const ClockOffset clock = offsetBy(0.0);
    // The first of the 31 records must drop out, so the oldest delay left is 1 ms.
    for (int i = 0; i < 31; ++i) latency.record(0.0, 0.001 * i, &clock);
    ASSERT_EQ(latency.delays().size(), 30u);
    ASSERT_EQ(latency.transits().size(), 30u);
    EXPECT_DOUBLE_EQ(latency.delays().front(), 0.001);
    EXPECT_DOUBLE_EQ(latency.transits().back(), 0.030);
    EXPECT_EQ(latency.milliseconds(), 16);  // the element at index 15 of 1 ... 30 ms
    EXPECT_EQ(latency.jitterMilliseconds(), 1);
}

TEST(PreviewPacing, FrameRateByHeat) {
    using T = DeviceStatus::Thermal;
    struct Case {
        int cameraRate;
        T thermal;
        std::optional<int> preview;
    };
    // The preview runs at the camera's rate but at no more than 30, or 15 when the heat is
    // serious. Critical heat stops it, however low the camera's rate.
    for (const auto& c : std::vector<Case>{{60, T::nominal, 30},
                                           {24, T::fair, 24},
                                           {60, T::serious, 15},
                                           {10, T::serious, 10},
                                           {60, T::critical, std::nullopt},
                                           {1, T::critical, std::nullopt}})
        EXPECT_EQ(PreviewPacing::frameRate(c.cameraRate, c.thermal), c.preview) << c.cameraRate << rawValue(c.thermal);
}

TEST(PreviewGate, InFlightAndSpacing) {
    PreviewGate gate(2);
    EXPECT_TRUE(gate.admit(1.0, 30));
    EXPECT_TRUE(gate.admit(1.1, 30));
    // 100 ms would be far enough apart at 30 a second, but two pictures are already in flight. The
    // refusal leaves the last admitted time alone, and sent() frees a place.
    EXPECT_FALSE(gate.admit(1.2, 30));
    EXPECT_EQ(gate.lastAdmitted(), 1.1);
    gate.sent();
    EXPECT_TRUE(gate.admit(1.3, 30));
    EXPECT_EQ(gate.inFlight(), 2);

    PreviewGate spacing(5);
    ASSERT_TRUE(spacing.admit(2.0, 30));
    // The gate opens a little before the full interval. At 30 a second that is 33.3 ms, yet 31 ms
    // is enough and 29 ms is not; at 15 it is 66.7 ms, with 61 ms enough and 59 ms not. The limit
    // of 5 in flight is not reached.
    EXPECT_FALSE(spacing.admit(2.029, 30));
    EXPECT_EQ(spacing.lastAdmitted(), 2.0);
    EXPECT_TRUE(spacing.admit(2.031, 30));
    EXPECT_FALSE(spacing.admit(2.031 + 0.059, 15));
    EXPECT_TRUE(spacing.admit(2.031 + 0.061, 15));

    PreviewGate idle(1);
    // Reporting a sent picture when none is in flight must not take the count below zero.
    idle.sent();
    EXPECT_EQ(idle.inFlight(), 0);

    PreviewGate stopped(10);
    // The first picture has no predecessor to keep a distance from, so it passes even at a rate of
    // 0.
    EXPECT_TRUE(stopped.admit(0.0, 0));
    EXPECT_FALSE(stopped.admit(1000.0, 0));  // a rate of 0 spaces pictures infinitely far apart
}

}  // namespace
}  // namespace quillaro
