/*
 * Checks where a phone movie is placed against the computer's sound. The fixture makes a spoken
 * reading and cuts a phone movie from it at a known offset, so the tests can compare the lead that
 * TakeSync finds by listening with the true one. Other sounds that give no match show the lead
 * taken from the clock estimate instead, and the last test covers the sample reader by itself.
 */
#include "quillaro/engine/TakeSync.h"

#include "TakeFixtures.h"
#include "quillaro/link-transport/SilencedComposition.h"
#include "quillaro/link/AudioAlignment.h"
#include "quillaro/link/TakeAlignment.h"

namespace quillaro {
namespace {

using fixtures::quoted;
using fixtures::run;

constexpr double phoneLead = 0.437;  // the phone started filming this long after the computer's sound

// A reading by espeak-ng as the computer's sound (48 kHz AAC), and a phone movie whose sound is
// the same reading from 0.437 s on, band-limited, quieter and with pink noise added.
class TakeSyncTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The speech file comes first because the other
    // recordings of the reading are cut from it.
    static void SetUpTestSuite() {
        const auto dir = fixtures::scratch("take-sync");
        const auto speech = dir / "speech.wav";
        mac = dir / "mac.m4a";
        phone = dir / "phone.mov";
        silentMac = dir / "silence.m4a";
        shortMac = dir / "short.m4a";
        run("espeak-ng -s 150 -w " + quoted(speech) +
            " 'The phone films the take while the computer records its own sound. Later the two are "
            "lined up by listening to both. Each window of speech is matched against the phone, and "
            "the matches decide where the picture begins. Seven quick brown foxes jump over the lazy "
            "dog, and the clocks of both devices agree within a few milliseconds of each other.'");
        run("ffmpeg -y -i " + quoted(speech) + " -af aresample=48000 -ar 48000 -c:a aac -b:a 128k " + quoted(mac));
        // Inputs are 0 the speech, 1 the noise and 2 the picture. asetpts restarts the trimmed
        // sound at zero, so 0.437 s of the reading is really missing from the phone's start. The
        // noise and picture never end by themselves: duration=first and -shortest stop them with
        // the speech.
        run("ffmpeg -y -i " + quoted(speech) +
            " -f lavfi -i anoisesrc=color=pink:amplitude=0.01:sample_rate=48000 -f lavfi -i testsrc2=size=160x120:rate=30"
            " -filter_complex \"[0:a]aresample=48000,atrim=start=" + std::to_string(phoneLead) +
            ",asetpts=PTS-STARTPTS,highpass=f=200,lowpass=f=3000,volume=0.4[s];[s][1:a]amix=inputs=2:duration=first:normalize=0[a]\""
            " -map 2:v -map '[a]' -shortest -c:v libx264 -preset ultrafast -c:a aac -b:a 128k " + quoted(phone));
        run("ffmpeg -y -f lavfi -i anullsrc=r=48000:cl=mono -t 20 -c:a aac " + quoted(silentMac));
        run("ffmpeg -y -i " + quoted(speech) + " -t 0.8 -ar 48000 -c:a aac " + quoted(shortMac));
    }
    static inline std::filesystem::path mac, phone, silentMac, shortMac;
};

TEST_F(TakeSyncTest, PlacesThePhoneTakeBySound) {
    struct Case {
        const char* name;
        std::optional<double> estimate;
        double pictureDelay;
    };
    // The estimates are 37 ms below and 250 ms above the true 0.437 s. The expected lead is the
    // same with a picture delay of 0 or 0.1, so the delay must not shift a lead found by sound.
    for (const auto& c : {Case{"clock 37 ms early", 0.400, 0}, Case{"clock 250 ms late", 0.687, 0.1},
                          Case{"no clock", std::nullopt, 0.1}}) {
        const auto decision = TakeSync::decide(phone, mac, c.estimate, c.pictureDelay);
        EXPECT_EQ(decision.source, SyncDecision::Source::sound) << c.name;
        EXPECT_NEAR(decision.lead, phoneLead, 0.001) << c.name;
        ASSERT_TRUE(decision.confidence) << c.name;
        EXPECT_GE(*decision.confidence, TakeAlignment::minimumConfidence) << c.name;
        EXPECT_EQ(TakeSync::lead(phone, mac, c.estimate, c.pictureDelay), decision.lead) << c.name;
    }
}

TEST_F(TakeSyncTest, FallsBackToTheClock) {
    const auto missing = mac.parent_path() / "missing.m4a";
    // A missing file must end in the clock's answer too, not in an exception. The lead is the
    // estimate less the picture delay: 2.5 - 0.1 = 2.4.
    for (const auto& sound : {silentMac, shortMac, missing}) {
        const auto decision = TakeSync::decide(phone, sound, 2.5, 0.1);
        EXPECT_EQ(decision, (SyncDecision{2.4, SyncDecision::Source::clock, {}, {}})) << sound;
    }
    // Without an estimate the clock counts as 0, so the lead goes negative.
    EXPECT_NEAR(TakeSync::decide(phone, silentMac, std::nullopt, 0.1).lead, -0.1, 1e-12);
}

TEST_F(TakeSyncTest, AudioSamplesReadsAStretchAtTheRate) {
    const auto whole = AudioSamples::read(mac, 0, std::nullopt, 8000);
    // Also keeps the slice below in range, which reaches sample 28000: (2.0 + 1.5) s at 8000 a
    // second.
    ASSERT_GT(whole.size(), 8000u * 10);
    const auto part = AudioSamples::read(mac, 2.0, 1.5, 8000);
    ASSERT_EQ(part.size(), 12000u);
    // The stretch is the whole sound's samples from 2 s: it lines up with them to the sample.
    const std::vector<float> expected(whole.begin() + 16000, whole.begin() + 28000);
    const auto aligned = AudioAlignment::find(expected, part, 8000, 0.1);
    ASSERT_TRUE(aligned);
    EXPECT_NEAR(aligned->offset, 0, 1.0 / 8000);
    EXPECT_GT(aligned->confidence, 0.5);

    // A movie without a sound track reads as no samples, while a missing file throws.
    const auto pictureOnly = mac.parent_path() / "picture.mov";
    run("ffmpeg -y -i " + quoted(phone) + " -map 0:v -c copy " + quoted(pictureOnly));
    EXPECT_TRUE(AudioSamples::read(pictureOnly, 0, std::nullopt, 8000).empty());
    EXPECT_THROW(AudioSamples::read(mac.parent_path() / "missing.m4a", 0, 1.0, 8000), MediaError);
}

}  // namespace
}  // namespace quillaro
