// The tap, the input catalog, the device monitor and the permission against the private sound
// server of the test environment: its microphone "quillaro_mic" hears the null sink
// "quillaro_speaker", into which the tests play espeak-ng speech.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

#include "SoundTestSupport.h"
#include "quillaro/engine/AudioDeviceMonitor.h"
#include "quillaro/engine/AudioInputCatalog.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/MicrophonePermission.h"

namespace quillaro {
namespace {

// The tap's stamps are compared with this, so both must be seconds on the steady clock.
double hostNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Collects what a tap delivers. The sink holds a pointer to this object, so it must stay in place
// until the sink is removed. The lock keeps the test from reading while a buffer is being noted.
struct Heard {
    std::mutex lock;
    std::vector<AudioTime> times;
    std::vector<std::int64_t> lengths;
    AudioFormat format;
    float peak = 0;

    AudioTap::Sink sink() {
        return [this](const DetachedAudioBuffer& b, const AudioTime& t) {
            std::lock_guard guard(lock);
            times.push_back(t);
            lengths.push_back(b.frameLength());
            format = b.format();
            for (float s : b.interleaved()) {
                peak = std::max(peak, std::abs(s));
            }
        };
    }
    std::size_t count() {
        std::lock_guard guard(lock);
        return times.size();
    }
};

struct SoundServerFixture : ::testing::Test {
    void SetUp() override {
        test::application();
    }
};

TEST_F(SoundServerFixture, TheTapDeliversStampedBuffersOf2048FramesWithTheSpokenSound) {
    // Skips the test when no sound server answers, but fails it when QUILLARO_TEST_ENV is set,
    // since that environment should have started one.
    QUILLARO_REQUIRE_SOUND_SERVER();
    const auto folder = test::scratch("tap");
    const auto wav = test::speechWav("Good evening and thank you for joining us tonight.", folder, "evening");

    AudioTap tap;
    EXPECT_EQ(tap.format(), (AudioFormat{48000, 2}));
    Heard heard;
    const double before = hostNow();
    tap.addSink("speech", heard.sink());
    ASSERT_TRUE(tap.isRunning());
    // paplay returns once the file has been played, so the speech has passed through the speaker's
    // monitor into the microphone while the tap was running. The 30 buffers waited for next are
    // 1.28 seconds of sound.
    test::run("paplay -d quillaro_speaker '" + wav.string() + "'");
    ASSERT_TRUE(test::waitUntil([&] { return heard.count() >= 30; }));
    tap.removeSink("speech");
    EXPECT_FALSE(tap.isRunning());

    // count() takes the same lock, which is not recursive, so it must not be called from here on.
    std::lock_guard guard(heard.lock);
    EXPECT_EQ(heard.format, (AudioFormat{48000, 2}));
    EXPECT_GT(heard.peak, 0.05f) << "the spoken sound reached the sink";
    // Buffers are one buffer's duration apart, except where a late first estimate of the time
    // line is corrected: that moves it earlier by more than 20 ms, never later.
    int corrections = 0;
    for (std::size_t i = 0; i < heard.times.size(); ++i) {
        EXPECT_EQ(heard.lengths[i], 2048);
        EXPECT_EQ(heard.times[i].sampleTime, static_cast<std::int64_t>(i) * 2048);
        if (i == 0) continue;
        // One buffer lasts 2048 / 48000 seconds, or 42.67 ms. A step that differs has to be a
        // correction, between 0 and 22.67 ms: the stamps then lie closer together but still rise.
        const double step = heard.times[i].hostSeconds - heard.times[i - 1].hostSeconds;
        if (std::abs(step - 2048.0 / 48000) <= 1e-9) continue;
        ++corrections;
        EXPECT_LT(step, 2048.0 / 48000 - 0.02) << "buffer " << i;
        EXPECT_GT(step, 0.0) << "buffer " << i;
    }
    EXPECT_LE(corrections, 3) << "the time line settles";
    // The first frame was captured after the tap started and before it was delivered.
    EXPECT_GT(heard.times.front().hostSeconds, before - 0.2);
    EXPECT_LT(heard.times.back().hostSeconds, hostNow());
}

TEST_F(SoundServerFixture, SinksComeAndGoWhileTheStreamRunsAndAMovedTapKeepsThem) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    AudioTap tap;
    Heard speech, meter;
    tap.addSink("speech", speech.sink());
    ASSERT_TRUE(test::waitUntil([&] { return speech.count() >= 3; }));
    tap.addSink("meter", meter.sink());
    ASSERT_TRUE(test::waitUntil([&] { return meter.count() >= 3; }));
    tap.removeSink("speech");
    // Buffers are delivered beside the test, so one may still arrive after this count. Waiting on
    // the meter lets the stream run on, which gives a sink that was wrongly kept time to show
    // itself.
    const auto stopped = speech.count();
    ASSERT_TRUE(test::waitUntil([&] { return meter.count() >= 8; }));
    EXPECT_LE(speech.count(), stopped + 1) << "a removed sink hears at most the delivery under way";

    // Onto the speaker's monitor and back to the default input, with the sink on board.
    tap.use("quillaro_speaker.monitor");
    EXPECT_TRUE(tap.isRunning());
    auto heard = meter.count();
    ASSERT_TRUE(test::waitUntil([&] { return meter.count() >= heard + 3; }));
    // The tap is on the speaker's monitor at this point. An unknown name must leave it delivering,
    // which the three new buffers after the fresh count prove.
    tap.use("no-such-input");
    EXPECT_TRUE(tap.isRunning()) << "an input that is gone leaves the tap recording";
    heard = meter.count();
    ASSERT_TRUE(test::waitUntil([&] { return meter.count() >= heard + 3; }));
    tap.removeSink("meter");
    EXPECT_FALSE(tap.isRunning());
}

TEST_F(SoundServerFixture, TheCatalogListsInputsButNotMonitorsAndTheMonitorSeesChanges) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    // It plugs in inputs and moves the default: on a server of its own, out of the other tests' way.
    test::PrivateSoundServer server;
    ASSERT_TRUE(server.runs());
    auto inputs = AudioInputCatalog::available();
    // The server also has a monitor source for each of its two sinks, so a catalog that let
    // monitors through would list three inputs.
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0], (AudioInput{"quillaro_mic", "Microphone", true}));
    EXPECT_TRUE(AudioInputCatalog::deviceID("quillaro_speaker.monitor").has_value())
        << "a monitor is no input but is found by its name";
    EXPECT_FALSE(AudioInputCatalog::deviceID("no-such-input").has_value());
    EXPECT_FALSE(AudioInputCatalog::deviceID("").has_value());

    AudioDeviceMonitor monitor;
    int earlier = 0, changes = 0;
    monitor.start([&] { ++earlier; });
    monitor.start([&] { ++changes; });
    // pactl prints the index of the new module, which is kept for unloading it later.
    const auto module = test::run(
        "pactl load-module module-null-source source_name=quillaro_desk description=Desk");
    ASSERT_FALSE(module.empty());
    ASSERT_TRUE(test::waitUntil([&] { return changes > 0; }));
    inputs = AudioInputCatalog::available();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1], (AudioInput{"quillaro_desk", "Desk", false}));

    // Set back before the command, as the wait below would otherwise end at once on the count left
    // by the earlier change.
    changes = 0;
    test::run("pactl set-default-source quillaro_desk");
    ASSERT_TRUE(test::waitUntil([&] { return changes > 0; }));
    EXPECT_TRUE(AudioInputCatalog::available()[1].isDefault);

    changes = 0;
    test::run("pactl unload-module " + module);
    ASSERT_TRUE(test::waitUntil([&] { return changes > 0; }));
    test::run("pactl set-default-source quillaro_mic");
    EXPECT_EQ(AudioInputCatalog::available().size(), 1u);
    EXPECT_EQ(earlier, 0) << "a second start replaces the first handler";

    test::waitUntil([] { return false; }, std::chrono::milliseconds(300));  // changes already posted
    monitor.stop();
    changes = 0;
    const auto again = test::run("pactl load-module module-null-source source_name=quillaro_late");
    // The condition is never true, so this runs the event loop for 300 ms and gives a handler
    // still connected time to be called. Without it the check for silence could pass too early.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    test::run("pactl unload-module " + again);
    EXPECT_EQ(changes, 0) << "a stopped monitor is silent";
}

TEST_F(SoundServerFixture, TheMicrophoneIsAuthorisedWhileTheServerAcceptsUs) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    EXPECT_EQ(MicrophonePermission::current(), MicrophoneAccess::authorized);
    // With access already given, a request must come to the same answer as the plain query.
    EXPECT_EQ(MicrophonePermission::request(), MicrophoneAccess::authorized);
}

}  // namespace
}  // namespace quillaro
