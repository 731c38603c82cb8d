/*
 * Checks the search for the offset between two recordings, using noise as sound because it does
 * not repeat and so has one clear best lag. Most cases build the second recording by moving the
 * first by a known number of samples, then compare the offset found with that lag divided by the
 * rate. A positive offset means that the second recording hears the sound later.
 */
#include "quillaro/link/AudioAlignment.h"

#include <random>
#include <thread>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

// One sample lasts 0.125 ms, so 80 samples are 10 ms.
constexpr double rate = 8000;

// A fixed seed gives the same samples on each run, so the confidence limits below do not vary by
// chance.
std::vector<float> noise(std::size_t count, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::normal_distribution<float> normal(0, 0.2f);
    std::vector<float> samples(count);
    for (auto& s : samples) s = normal(generator);
    return samples;
}

// The buffer's sound heard `lag` samples later (earlier when negative), zeros where it has none.
std::vector<float> shifted(const std::vector<float>& a, int lag) {
    std::vector<float> b(a.size(), 0.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Signed, because i - lag falls below 0 for the first samples of a later copy.
        const auto from = static_cast<long>(i) - lag;
        if (from >= 0 && from < static_cast<long>(a.size())) b[i] = a[static_cast<std::size_t>(from)];
    }
    return b;
}

TEST(AudioAlignment, NothingWithoutUsableSound) {
    const auto a = noise(4000);
    EXPECT_EQ(AudioAlignment::find({}, a, rate, 1), std::nullopt);
    EXPECT_EQ(AudioAlignment::find(a, {}, rate, 1), std::nullopt);
    EXPECT_EQ(AudioAlignment::find(a, a, rate, -1), std::nullopt);
    EXPECT_EQ(AudioAlignment::find(a, a, rate, std::nan("")), std::nullopt);
    EXPECT_EQ(AudioAlignment::find(std::vector<float>(4000, 0.0f), a, rate, 1), std::nullopt);
}

TEST(AudioAlignment, FindsTheShiftInEitherDirection) {
    const auto a = noise(16000);
    const auto same = AudioAlignment::find(a, a, rate, 1);
    ASSERT_TRUE(same);
    EXPECT_NEAR(same->offset, 0, 1e-6);
    EXPECT_GT(same->confidence, 0.5);

    // The largest lag, 3000, is 0.375 s and lies well inside the span of 1 s. The tolerance of
    // 1/16000 s is half a sample.
    for (int lag : {80, -80, 1, 3000}) {
        const auto found = AudioAlignment::find(a, shifted(a, lag), rate, 1);
        ASSERT_TRUE(found) << lag;
        EXPECT_NEAR(found->offset, lag / rate, 1 / 16000.0) << lag;
        EXPECT_GT(found->confidence, 0.3) << lag;
    }
}

TEST(AudioAlignment, RefinesBetweenSamples) {
    // Half a sample of delay: a two-tap average puts the peak between lags 0 and 1.
    const auto a = noise(16000);
    std::vector<float> b(a.size());
    // Starts at 1 because a[i - 1] needs a sample before it; b[0] stays 0.
    for (std::size_t i = 1; i < a.size(); ++i) b[i] = 0.5f * (a[i] + a[i - 1]);
    const auto found = AudioAlignment::find(a, b, rate, 1);
    ASSERT_TRUE(found);
    EXPECT_GT(found->offset, 0.2 / rate);
    EXPECT_LT(found->offset, 0.6 / rate);
}

TEST(AudioAlignment, SearchesOnlyWithinTheSpan) {
    const auto a = noise(16000);
    const auto b = shifted(a, 80);
    const auto narrow = AudioAlignment::find(a, b, rate, 0.005);  // lags -40 ... 40
    // The true lag of 80 lies outside the span, so finding nothing is allowed. Anything found must
    // stay within 40 samples, plus half a sample for refinement.
    if (narrow) {
        EXPECT_LE(std::abs(narrow->offset), 40.5 / rate);
    }

    const auto zero = AudioAlignment::find(a, a, rate, 0);  // lag 0 only: no refinement, no competitor
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->offset, 0.0);
    EXPECT_EQ(zero->confidence, 1.0);

    // The best lag at the edge of the span is not refined: exactly 40 samples.
    const auto edge = AudioAlignment::find(a, shifted(a, 40), rate, 0.005);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->offset, 40 / rate);
}

TEST(AudioAlignment, CompetitorsOnlyBeyondTwoMilliseconds) {
    // An echo at half strength: 16 samples away it lies inside the 2 ms guard, 24 outside.
    const auto a = noise(16000);
    // Adds the echo at 0.6 of the sound's strength. At 8000 samples per second, 16 samples are 2
    // ms and 24 are 3 ms.
    const auto withEcho = [&](int delay) {
        auto b = a;
        const auto echo = shifted(a, delay);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] += 0.6f * echo[i];
        return *AudioAlignment::find(a, b, rate, 1);
    };
    const auto near = withEcho(16), far = withEcho(24);
    EXPECT_NEAR(near.offset, 0, 0.5 / rate);
    EXPECT_NEAR(far.offset, 0, 0.5 / rate);
    // The nearer echo does not count as a competitor, so its confidence must stay clearly higher.
    EXPECT_GT(near.confidence, far.confidence + 0.1);
    EXPECT_LT(far.confidence, 0.8);
}

TEST(AudioAlignment, CallsRunAtOnceOnManyThreads) {
    const auto a = noise(12000);
    const auto b = shifted(a, 120);
    std::vector<std::optional<AudioAlignment>> results(4);
    std::vector<std::thread> threads;
    // Each thread writes its own element, and the vector has its full size beforehand, so no
    // element moves while they run.
    for (auto& result : results) threads.emplace_back([&] { result = AudioAlignment::find(a, b, rate, 1); });
    for (auto& t : threads) t.join();
    for (const auto& result : results) {
        ASSERT_TRUE(result);
        // Compared exactly: the same input has to give the same result on each thread.
        EXPECT_EQ(*result, *results.front());
        EXPECT_NEAR(result->offset, 120 / rate, 0.5 / rate);
    }
}

}  // namespace
}  // namespace quillaro
