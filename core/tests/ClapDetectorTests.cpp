#include "quillaro/core/ClapDetector.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClapDetectorSound.h"

namespace quillaro {
namespace {

using testsound::Take;

// Feeds the samples as the microphone tap delivers them: buffers of 2048 frames, each with its
// host time.
std::vector<ClapGesture> feedLikeTheTap(ClapDetector& detector, const std::vector<float>& samples,
                                        int rate, double hostStart) {
    constexpr std::size_t frames = 2048;
    std::vector<ClapGesture> gestures;
    for (std::size_t at = 0; at < samples.size(); at += frames) {
        const std::size_t count = std::min(frames, samples.size() - at);
        const double time = hostStart + static_cast<double>(at) / rate;
        if (auto g = detector.feed(std::span(samples).subspan(at, count), time)) gestures.push_back(*g);
    }
    return gestures;
}

// A bright burst (alternating ±0.5 for `length` samples) at `at` in otherwise silent samples.
std::vector<float> burstAt(std::size_t total, std::size_t at, std::size_t length) {
    std::vector<float> s(total, 0.0f);
    for (std::size_t k = at; k < at + length && k < total; ++k) s[k] = (k % 2) ? 0.5f : -0.5f;
    return s;
}

TEST(ClapDetector, StepsFollowTheSampleRate) {
    // The clap is dated at the start of the step holding the burst's first sample, so the time
    // shows the step length: 120 samples at 48 kHz, 110 at 44.1 kHz, 1 below 200 Hz.
    struct Case { double rate; std::size_t step; std::size_t burst; std::size_t burstLength; };
    for (const Case c : {Case{48000, 120, 4801, 200}, Case{44100, 110, 4411, 200}, Case{100, 1, 40, 2}}) {
        ClapDetector d(c.rate);
        const auto samples = burstAt(static_cast<std::size_t>(c.rate * 2), c.burst, c.burstLength);
        const auto g = d.feed(samples, 0.0);
        ASSERT_TRUE(g) << c.rate;
        const double expected = static_cast<double>(c.burst / c.step * c.step) / c.rate;
        EXPECT_EQ(g->count, 1);
        EXPECT_NEAR(g->firstClap, expected, 1e-9) << c.rate;
        EXPECT_EQ(g->lastClap, g->firstClap);
    }
}

TEST(ClapDetector, PendingSamplesKeepTheirStartTime) {
    ClapDetector d(48000);
    const auto samples = burstAt(96000, 24000, 240);
    // 60 samples are less than a step: kept, with their time; the next feed continues them and
    // its own time is not used.
    EXPECT_FALSE(d.feed(std::span(samples).first(60), 10.0));
    const auto g = d.feed(std::span(samples).subspan(60), 500.0);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->firstClap, 10.5, 1e-9);
}

TEST(ClapDetector, SilenceNeverClaps) {
    ClapDetector d(44100);
    const std::vector<float> zeros(44100 * 10, 0.0f);
    EXPECT_TRUE(feedLikeTheTap(d, zeros, 44100, 0).empty());
}

TEST(ClapDetector, RefusesUnusableSampleRates) {
    for (double rate : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_THROW(ClapDetector{rate}, ClapDetectorSampleRateError) << rate;
    }
}

struct Expected {
    int count;
    int first;  // index into the take's clap times
    int last;
};

struct SoundCase {
    std::string name;
    void (*build)(Take&);
    std::vector<Expected> gestures;
};

const std::vector<SoundCase>& soundCases() {
    static const std::vector<SoundCase> cases = {
        {"one clap", [](Take& t) { t.silence(0.5).clap().silence(1.0); }, {{1, 0, 0}}},
        {"two claps 0.3 s apart", [](Take& t) { t.silence(0.5).clap().silence(0.28).clap().silence(1.0); },
         {{2, 0, 1}}},
        {"two claps 0.58 s apart", [](Take& t) { t.silence(0.5).clap().silence(0.56).clap().silence(1.0); },
         {{2, 0, 1}}},
        {"two claps 0.8 s apart are two gestures",
         [](Take& t) { t.silence(0.5).clap().silence(0.78).clap().silence(1.0); }, {{1, 0, 0}, {1, 1, 1}}},
        {"bursts 50 ms apart are one clap",
         [](Take& t) { t.silence(0.5).clap().silence(0.03).clap().silence(1.0); }, {{1, 0, 0}}},
        {"three claps", [](Take& t) {
             t.silence(0.5).clap().silence(0.28).clap().silence(0.33).clap().silence(1.0);
         }, {{3, 0, 2}}},
        {"a knock on the desk is not bright enough", [](Take& t) { t.silence(0.5).thump().silence(1.0); }, {}},
        {"loud noise that does not die away", [](Take& t) { t.silence(0.5).longNoise(0.3).silence(1.0); }, {}},
        {"speech", [](Take& t) {
             t.silence(0.3).speech("Good evening, and welcome to the show. Today we look back on a busy "
                                   "year, and on the people who made it.");
             t.silence(0.4).speech("Thank you all for coming. This morning I want to share three ideas with you.");
             t.silence(0.4).speech("Let me tell you a story about a small town by the sea, where nobody "
                                   "ever locked a door.").silence(1.0);
         }, {}},
        {"speech, then two claps", [](Take& t) {
             t.silence(0.3).speech("Ready when you are.").silence(0.3).clap().silence(0.33).clap().silence(1.0);
         }, {{2, 0, 1}}},
    };
    return cases;
}

TEST(ClapDetector, RealSoundAtBothRates) {
    for (int rate : {44100, 48000}) {
        for (const auto& c : soundCases()) {
            SCOPED_TRACE(c.name + " at " + std::to_string(rate) + " Hz");
            Take take("claps", rate);
            c.build(take);
            const auto wav = take.render();
            const double hostStart = 7321.25;  // the tap's host time of the first sample
            ClapDetector detector(rate);
            const auto gestures = feedLikeTheTap(detector, wav.samples, rate, hostStart);
            ASSERT_EQ(gestures.size(), c.gestures.size());
            const auto& times = take.clapTimes();
            for (std::size_t k = 0; k < gestures.size(); ++k) {
                const auto& want = c.gestures[k];
                EXPECT_EQ(gestures[k].count, want.count);
                // Dated at the start of the step where the rise begins: within one step.
                EXPECT_NEAR(gestures[k].firstClap, hostStart + times.at(want.first), 0.0026);
                EXPECT_NEAR(gestures[k].lastClap, hostStart + times.at(want.last), 0.0026);
            }
        }
    }
}

TEST(ClapDetector, ClapsTooFarApartInOneFeedKeepOnlyTheLater) {
    // Both claps are analysed within one feed: the first is forgotten when the second comes.
    Take take("one-feed", 48000);
    take.silence(0.5).clap().silence(0.68).clap().silence(1.0);
    const auto wav = take.render();
    ClapDetector detector(48000);
    const auto g = detector.feed(wav.samples, 2.0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->count, 1);
    EXPECT_NEAR(g->firstClap, 2.0 + take.clapTimes()[1], 0.0026);
    EXPECT_EQ(g->lastClap, g->firstClap);
}

TEST(ClapCommand, OnlyTwoClapsCommand) {
    EXPECT_EQ(clapCommandFor(2, false), ClapCommand::start);
    EXPECT_EQ(clapCommandFor(2, true), ClapCommand::stop);
    for (int claps : {0, 1, 3, 4}) {
        EXPECT_FALSE(clapCommandFor(claps, false)) << claps;
        EXPECT_FALSE(clapCommandFor(claps, true)) << claps;
    }
}

TEST(AudioLevel, MeterSpansSixtyDecibels) {
    struct Case { std::vector<float> samples; double meter; };
    const std::vector<Case> cases = {
        {{}, 0},
        {{1, -1, 1, -1}, 1},
        {{0.001f, -0.001f, 0.001f}, 0},           // -60 dB
        {{0.0001f, -0.0001f}, 0},                 // below the floor
        {{0, 0, 0}, 0},
        {{0.1f, -0.1f}, 1 - 20.0 / 60},           // -20 dB
        {{2, -2}, 1},                             // above full scale is clamped
    };
    for (const auto& c : cases) EXPECT_NEAR(AudioLevel::meter(c.samples), c.meter, 1e-6);
}

}  // namespace
}  // namespace quillaro
