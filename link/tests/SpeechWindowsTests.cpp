#include "quillaro/link/SpeechWindows.h"

#include <gtest/gtest.h>

namespace quillaro {
namespace {

constexpr double rate = 8000;
constexpr std::size_t frame = 160;  // 20 ms

// One constant level per 20 ms frame.
std::vector<float> frames(const std::vector<float>& levels) {
    std::vector<float> samples;
    for (float level : levels) samples.insert(samples.end(), frame, level);
    return samples;
}

std::vector<float> seconds(double s, float level) {
    return frames(std::vector<float>(static_cast<std::size_t>(s * 50), level));
}

std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<double> starts(const std::vector<float>& samples, int count = 3) {
    return SpeechWindows::starts(samples, rate, SpeechWindows::length, count);
}

TEST(SpeechWindows, Table) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        int count;
        std::vector<double> starts;
    };
    // 6 s with exactly a third of its frames loud, and one frame short of a third.
    std::vector<float> third(300, 0.0f), underThird(300, 0.0f);
    for (int i = 0; i < 100; ++i) third[static_cast<std::size_t>(i * 3)] = 0.5f;
    for (int i = 0; i < 99; ++i) underThird[static_cast<std::size_t>(i * 3)] = 0.5f;
    const std::vector<Case> cases = {
        {"less than a frame", std::vector<float>(159, 0.5f), 3, {}},
        {"silence", seconds(60, 0), 3, {}},
        {"6 s, all speech", seconds(6, 0.3f), 3, {0.0}},
        {"6 s, a third speech", frames(third), 3, {0.0}},
        {"6 s, under a third", frames(underThird), 3, {}},
        {"7 s: one window", seconds(7, 0.3f), 3, {0.0}},
        {"20 s constant level", seconds(20, 0.03f), 3, {0.0, 6.0, 12.0}},
        {"no windows wanted", seconds(20, 0.03f), 0, {}},
        {"speech then long silence", seconds(10, 0.3f) + seconds(50, 0), 3, {0.0}},
        {"speech late in the take", seconds(30, 0) + seconds(8, 0.3f), 3, {30.0}},
        {"two bursts", seconds(7, 0.3f) + seconds(20, 0) + seconds(7, 0.3f), 3, {0.0, 27.0}},
    };
    for (const auto& c : cases) EXPECT_EQ(starts(c.samples, c.count), c.starts) << c.name;
}

TEST(SpeechWindows, ThresholdFollowsQuietAndLoudLevels) {
    // A quiet room at 0.02 with speech at 0.05: 4 × quiet (0.08) is above half of loud (0.025),
    // so the threshold is 0.025 and the speech counts; the room alone never does.
    const auto take = seconds(10, 0.02f) + seconds(8, 0.05f) + seconds(10, 0.02f);
    EXPECT_EQ(starts(take), (std::vector<double>{10.0}));
}

TEST(SpeechWindows, PartialTrailingFrameCountsOnlyForTheDuration) {
    // 6 s of speech and 100 extra samples: the take is longer than the window, so candidates
    // start; the last whole frame ends at 6 s, the only candidate is 0.
    auto take = seconds(6, 0.3f);
    take.insert(take.end(), 100, 0.3f);
    EXPECT_EQ(starts(take), (std::vector<double>{0.0}));
}

}  // namespace
}  // namespace quillaro
