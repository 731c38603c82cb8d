// The recogniser's resampler on espeak-ng readings: a microphone's rate and channels come out as
// the sound a 16 kHz microphone would have given.

#include <gtest/gtest.h>

#include <cmath>

#include "SoundTestSupport.h"
#include "quillaro/engine/SpeechResampler.h"

namespace quillaro {
namespace {

// The samples of the WAV through the resampler, in the tap's 2048-frame buffers.
std::vector<std::int16_t> resampled(const std::filesystem::path& wav, int rate, int channels) {
    const auto samples = test::floatSamples(wav);
    const auto step = static_cast<std::size_t>(2048 * channels);
    SpeechResampler resampler;
    std::vector<std::int16_t> out;
    for (std::size_t at = 0; at + step <= samples.size(); at += step) {
        resampler.convert(*DetachedAudioBuffer::copying(CapturedAudio{{static_cast<double>(rate), channels}, 2048, samples.data() + at}), out);
    }
    return out;
}

// Signal to difference ratio in dB of `b` against `a`, at the delay that fits best.
double matchDecibels(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    double best = -100;
    for (int delay = 0; delay <= 64; ++delay) {
        double signal = 0, difference = 0;
        for (std::size_t i = 0; i + static_cast<std::size_t>(delay) < b.size() && i < a.size(); ++i) {
            const double x = a[i], y = b[i + static_cast<std::size_t>(delay)];
            signal += x * x;
            difference += (x - y) * (x - y);
        }
        best = std::max(best, 10 * std::log10(signal / std::max(difference, 1.0)));
    }
    return best;
}

TEST(SpeechResampler, AnyMicrophoneFormatGivesTheSoundOfA16kHzRecording) {
    const auto folder = test::scratch("resampler");
    const std::string text = "Snow closed the roads between Zermatt and Grindelwald before the first of November.";
    const auto original = resampled(test::speechWav(text, folder, "16k", 16000, 1, 175, "en-gb+m3"), 16000, 1);
    ASSERT_GT(original.size(), 16000u * 3);
    struct Case {
        int rate;
        int channels;
    };
    for (const auto& [rate, channels] : {Case{48000, 1}, Case{48000, 2}, Case{44100, 1}, Case{32000, 1}}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
        const auto name = std::to_string(rate) + "-" + std::to_string(channels);
        const auto heard = resampled(test::speechWav(text, folder, name, rate, channels, 175, "en-gb+m3"), rate, channels);
        // Filtered as well as a recording made at 16 kHz: what a plain polyphase filter lets
        // through near 8 kHz is heard as a 40 dB difference.
        EXPECT_GT(matchDecibels(original, heard), 50);
        EXPECT_NEAR(static_cast<double>(heard.size()), static_cast<double>(original.size()), 16000 * 0.2);
    }
}

}  // namespace
}  // namespace quillaro
