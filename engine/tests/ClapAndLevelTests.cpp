// The clap listener and the level meter: their rules against a capture that plays known samples
// at known host times, then on the real tap with sox-made sound played into the test sound
// server. The claps go to the "quillaro_room" sink, which no other test plays into; the meter's
// tone goes to the speaker, where other tests' speech only delays its silence.

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "SoundTestSupport.h"
#include "quillaro/engine/AudioError.h"
#include "quillaro/engine/ClapListener.h"
#include "quillaro/engine/LevelMeter.h"

namespace quillaro {
namespace {

// Stands in for the sound server: plays mono samples in the tap's 2048-frame buffers, on the
// calling thread.
class PlayingCapture final : public AudioCapture {
public:
    // The announced format is independent of the rate given to play(), so a test can make the two
    // differ.
    AudioFormat format(const std::optional<std::string>&) override { return announced; }
    void start(const std::optional<std::string>&, int frames, Deliver deliver) override {
        // Counted before the refusal, so a failed attempt counts as a start too.
        ++starts;
        if (refuses) throw AudioError("The microphone could not be started");
        frames_ = frames;
        deliver_ = std::move(deliver);
    }
    void stop() override { deliver_ = nullptr; }

    // The first frame at `host` seconds; the last buffer may be short.
    void play(const std::vector<float>& samples, double rate, double host) {
        // Testing deliver_ first matters: before a successful start frames_ is 0 and the loop
        // would never advance. With 2048 frames, 2500 samples go out as buffers of 2048 and 452.
        for (std::size_t at = 0; deliver_ && at < samples.size(); at += static_cast<std::size_t>(frames_)) {
            const auto length = std::min<std::size_t>(static_cast<std::size_t>(frames_), samples.size() - at);
            // Each buffer carries the host time of its own first frame: at 48 kHz the second one
            // starts 2048 / 48000 = 0.043 s after the first.
            deliver_(CapturedAudio{{rate, 1}, static_cast<std::int64_t>(length), samples.data() + at},
                     AudioTime{host + static_cast<double>(at) / rate, static_cast<std::int64_t>(at)});
        }
    }

    AudioFormat announced{48000, 1};
    bool refuses = false;
    int starts = 0;

private:
    int frames_ = 0;
    Deliver deliver_;
};

// 0.5 s of a quiet room, a clap, 0.3 s, a clap, then 1.2 s of the room: two claps 0.32 s apart.
struct ClapTrain {
    static constexpr double firstClap = 0.5;
    // The 0.5 s lead, the 0.02 s clap and the 0.3 s gap add up to 0.82 s. Changing a piece below
    // means changing these constants too.
    static constexpr double secondClap = 0.82;
    std::filesystem::path wav;
    std::vector<float> samples;

    ClapTrain(const std::string& name, int rate) {
        const auto folder = test::scratch(name);
        // The -R option seeds sox's noise the same way on each run, so the claps are repeatable.
        const auto sox = "sox -R -r " + std::to_string(rate) + " -c 1 -n -b 16 ";
        auto piece = [&](const std::string& file, const std::string& effects) {
            test::run(sox + "'" + (folder / file).string() + "' " + effects);
            // Returned quoted and with a trailing space, so that pieces can be strung together
            // into one command.
            return "'" + (folder / file).string() + "' ";
        };
        const auto lead = piece("lead.wav", "trim 0 0.5");
        // No fade in and a 0.015 s fade out give the noise burst a sudden start and a quick decay,
        // like a clap.
        const auto clap = piece("clap.wav", "synth 0.02 whitenoise vol 0.5 fade h 0 0.02 0.015");
        const auto gap = piece("gap.wav", "trim 0 0.3");
        const auto tail = piece("tail.wav", "trim 0 1.2");
        const auto claps = folder / "claps.wav";
        test::run("sox " + lead + clap + gap + clap + tail + "'" + claps.string() + "'");
        // 2.04 s is the length of the joined pieces: 0.5 + 0.02 + 0.3 + 0.02 + 1.2. The noise
        // therefore lies under the whole train.
        const auto floor = piece("floor.wav", "synth 2.04 pinknoise vol 0.003");
        wav = folder / "train.wav";
        test::run("sox -m '" + claps.string() + "' " + floor + "'" + wav.string() + "'");
        samples = test::floatSamples(wav);
    }
};

struct Gestures {
    std::vector<ClapGesture> seen;
    ClapListener::OnGesture handler() {
        // The handler points at this object, which must stay in place for as long as gestures can
        // arrive.
        return [this](const ClapGesture& g) { seen.push_back(g); };
    }
};

void settle() {
    // The condition never holds, so this runs events for the full 50 ms. That is what delivers
    // queued gestures and levels, and gives unwanted ones the time to show up.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(50));
}

struct ListenerFixture : ::testing::Test {
    void SetUp() override { test::application(); }
    // Declared before the tap, because members are initialised in order and the tap is built from
    // it.
    std::shared_ptr<PlayingCapture> capture = std::make_shared<PlayingCapture>();
    AudioTap tap{capture};
};

TEST_F(ListenerFixture, TwoClapsInSeparateBuffersMakeOneGestureOnTheBuffersClock) {
    static const ClapTrain train("claps-fake", 48000);
    ClapListener listener(tap);
    Gestures first, second;
    listener.listen(first.handler());
    EXPECT_TRUE(listener.isListening());
    EXPECT_TRUE(tap.isRunning()) << "the claps sink is registered";
    listener.listen(second.handler());
    // The second listen finds the session running and must not start the capture again.
    EXPECT_EQ(capture->starts, 1);

    // At 48 kHz the claps begin at samples 24000 and 39360, which fall in the buffers starting at
    // 22528 and 38912. The detector has to carry its state from one to the other.
    capture->play(train.samples, 48000, 100.0);
    EXPECT_TRUE(first.seen.empty()) << "gestures reach the owner through the event loop";
    settle();
    ASSERT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(first.seen[0].count, 2);
    EXPECT_NEAR(first.seen[0].firstClap, 100.0 + ClapTrain::firstClap, 0.005);
    EXPECT_NEAR(first.seen[0].lastClap, 100.0 + ClapTrain::secondClap, 0.005);
    EXPECT_TRUE(second.seen.empty()) << "a second listen keeps the first handler";

    listener.stop();
    EXPECT_FALSE(listener.isListening());
    EXPECT_FALSE(tap.isRunning()) << "the claps sink is gone";
}

TEST_F(ListenerFixture, StopEndsTheSessionWithItsDetectorAndUndeliveredGestures) {
    static const ClapTrain train("claps-restart", 48000);
    ClapListener listener(tap);
    Gestures before, half, after;
    listener.listen(before.handler());
    capture->play(train.samples, 48000, 10.0);
    // Stopping before any event has run is the point: calling settle() first would deliver the
    // gesture.
    listener.stop();  // the finished gesture is still queued
    settle();
    EXPECT_TRUE(before.seen.empty()) << "nothing reaches the owner after stop()";

    // One clap heard, then a new listen: the second clap starts a gesture of its own.
    const auto split = train.samples.begin() + 48000 * 7 / 10;
    listener.listen(half.handler());
    // The split is at sample 33600, or 0.7 s, in the quiet between the first clap's end at 0.52 s
    // and the second's start at 0.82 s.
    capture->play({train.samples.begin(), split}, 48000, 20.0);
    listener.stop();
    listener.listen(after.handler());
    // 20.7 continues the same clock, so the second clap, 0.12 s into this part, is expected at
    // 20.82.
    capture->play({split, train.samples.end()}, 48000, 20.7);
    settle();
    EXPECT_TRUE(half.seen.empty());
    ASSERT_EQ(after.seen.size(), 1u);
    // A detector kept from the earlier session would have joined the two claps and counted 2.
    EXPECT_EQ(after.seen[0].count, 1) << "a fresh detector";
    EXPECT_NEAR(after.seen[0].firstClap, 20.0 + ClapTrain::secondClap, 0.005);
}

TEST_F(ListenerFixture, TheDetectorFollowsTheRateTheBuffersArriveAt) {
    // The tap announced 48 kHz at listen(), then moved to an input recording at 44.1 kHz.
    static const ClapTrain train("claps-44k", 44100);
    ClapListener listener(tap);
    Gestures seen;
    listener.listen(seen.handler());
    // The first clap is at sample 22050. Counted from the start at 48 kHz that would be 0.459 s
    // instead of 0.5 s, well outside the 0.005 s allowed below.
    capture->play(train.samples, 44100, 50.0);
    settle();
    ASSERT_EQ(seen.seen.size(), 1u);
    EXPECT_EQ(seen.seen[0].count, 2);
    EXPECT_NEAR(seen.seen[0].firstClap, 50.0 + ClapTrain::firstClap, 0.005);
    EXPECT_NEAR(seen.seen[0].lastClap, 50.0 + ClapTrain::secondClap, 0.005);
}

TEST_F(ListenerFixture, BothStayOffSilentlyWhenTheMicrophoneCannotStart) {
    capture->refuses = true;
    ClapListener listener(tap);
    LevelMeter meter(tap, [] { return MicrophoneAccess::authorized; });
    int changes = 0;
    QObject::connect(&listener, &ClapListener::isListeningChanged, [&] { ++changes; });
    QObject::connect(&meter, &LevelMeter::isMeteringChanged, [&] { ++changes; });
    // The capture throws AudioError on start, and neither the listener nor the meter may let it
    // reach the caller.
    EXPECT_NO_THROW(listener.listen([](const ClapGesture&) {}));
    EXPECT_NO_THROW(meter.start());
    EXPECT_FALSE(listener.isListening());
    EXPECT_FALSE(meter.isMetering());
    // Neither was ever on, so there is no change to announce.
    EXPECT_EQ(changes, 0);
    // One attempt each from the listener and the meter.
    EXPECT_EQ(capture->starts, 2);

    capture->refuses = false;
    listener.listen([](const ClapGesture&) {});
    EXPECT_TRUE(listener.isListening()) << "a later listen tries again";

    // No input can be read: there is no rate to detect claps at.
    listener.stop();
    // The capture would start now, so only the zero rate can keep the listener off.
    capture->announced = {0, 0};
    listener.listen([](const ClapGesture&) {});
    EXPECT_FALSE(listener.isListening());
    EXPECT_FALSE(tap.isRunning());
}

TEST_F(ListenerFixture, TheMeterNeedsTheMicrophonesAuthorisationAndAsksNobody) {
    for (auto access : {MicrophoneAccess::denied, MicrophoneAccess::notDetermined, MicrophoneAccess::restricted}) {
        int asked = 0;
        LevelMeter meter(tap, [&] { ++asked; return access; });
        meter.start();
        EXPECT_FALSE(meter.isMetering()) << rawValue(access);
        // The state is read once per start and not polled again after an answer other than
        // authorized.
        EXPECT_EQ(asked, 1);
    }
    EXPECT_EQ(capture->starts, 0);
}

TEST_F(ListenerFixture, TheMeterShowsEachBuffersLevelUntilStopped) {
    LevelMeter meter(tap, [] { return MicrophoneAccess::authorized; });
    std::vector<double> shown;
    QObject::connect(&meter, &LevelMeter::levelChanged, [&](double level) { shown.push_back(level); });
    meter.start();
    ASSERT_TRUE(meter.isMetering());
    ASSERT_TRUE(tap.isRunning());

    std::vector<float> square(2048);
    // The sign flips every 24 samples, a 1 kHz square wave at 48 kHz. Each sample has magnitude 1,
    // so peak and RMS are both 1.0 and the expected level is exact.
    for (std::size_t k = 0; k < square.size(); ++k) square[k] = (k / 24) % 2 ? 1.0f : -1.0f;
    const std::vector<float> silence(2048, 0.0f);
    capture->play(square, 48000, 1.0);
    capture->play(square, 48000, 1.1);
    settle();
    EXPECT_DOUBLE_EQ(meter.level(), 1.0) << "full scale";
    capture->play(silence, 48000, 1.2);
    settle();
    EXPECT_EQ(meter.level(), 0.0);
    // Three buffers but two notifications, since the second square wave repeats the level already
    // shown.
    EXPECT_EQ(shown, (std::vector<double>{1.0, 0.0})) << "notified only on change";

    capture->play(square, 48000, 1.3);
    // If the queued level were still applied, the stopped meter would jump back to 1.0.
    meter.stop();  // that level is still queued
    settle();
    EXPECT_FALSE(meter.isMetering());
    EXPECT_EQ(meter.level(), 0.0) << "an off meter shows nothing";
    EXPECT_FALSE(tap.isRunning());
}

TEST_F(ListenerFixture, DroppingTheListenerOrTheMeterLetsTheMicrophoneGo) {
    {
        ClapListener listener(tap);
        LevelMeter meter(tap, [] { return MicrophoneAccess::authorized; });
        listener.listen([](const ClapGesture&) {});
        meter.start();
        ASSERT_TRUE(tap.isRunning());
    }
    // No stop() was called: the destructors at the end of the scope must remove both sinks from
    // the tap, which outlives them.
    EXPECT_FALSE(tap.isRunning());
}

// The real tap, on a null sink's monitor: a moving default input cannot take it elsewhere.
struct RoomFixture : ::testing::Test {
    void SetUp() override { test::application(); }
    // A sink's monitor is a source that records whatever is played into that sink.
    void listenTo(const std::string& sink) { tap.use(sink + ".monitor"); }
    static void play(const std::string& sink, const std::filesystem::path& wav) {
        test::run("paplay -d " + sink + " '" + wav.string() + "'");
    }
    static double hostNow() {
        // Gesture times are compared with this value, so both must come from the steady clock.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    AudioTap tap;
};

TEST_F(RoomFixture, TwoClapsHeardByTheMicrophoneReachTheOwnerOnTheMainThread) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    const ClapTrain train("claps-room", 48000);
    listenTo("quillaro_room");
    ClapListener listener(tap);
    std::vector<ClapGesture> seen;
    bool onMainThread = true;
    listener.listen([&](const ClapGesture& g) {
        // Accumulated over all calls, so a single delivery on another thread makes the check fail.
        onMainThread = onMainThread && QThread::currentThread() == test::application().thread();
        seen.push_back(g);
    });
    ASSERT_TRUE(tap.isRunning());
    const double before = hostNow();
    play("quillaro_room", train.wav);
    ASSERT_TRUE(test::waitUntil([&] { return !seen.empty(); }));
    const double after = hostNow();
    // Leaves time for a surplus gesture to arrive, so that the count of one below means something.
    settle();
    listener.stop();
    EXPECT_FALSE(tap.isRunning());

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(seen[0].count, 2);
    // The delay through the sound server is unknown, so the distance between the claps, 0.32 s, is
    // what is checked tightly.
    EXPECT_NEAR(seen[0].lastClap - seen[0].firstClap, ClapTrain::secondClap - ClapTrain::firstClap, 0.01);
    // On the host clock: after playing began, and at least the gesture's end before it arrived.
    EXPECT_GT(seen[0].firstClap, before + ClapTrain::firstClap - 0.1);
    EXPECT_LT(seen[0].lastClap, after - 0.6);
}

TEST_F(RoomFixture, TheMeterRisesWithSoundAndFallsWithSilence) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    const auto folder = test::scratch("meter-room");
    const auto tone = folder / "tone.wav";
    test::run("sox -R -n -r 48000 -c 1 -b 16 '" + tone.string() + "' synth 1 sine 440 vol 0.5");
    listenTo("quillaro_speaker");
    LevelMeter meter(tap);
    double peak = 0;
    // Keeps the highest level seen. The tone may be over by the time events run, when level()
    // alone could already have fallen.
    QObject::connect(&meter, &LevelMeter::levelChanged, [&](double level) { peak = std::max(peak, level); });
    meter.start();
    ASSERT_TRUE(meter.isMetering()) << "the test sound server authorises the microphone";
    play("quillaro_speaker", tone);
    // A sine at half scale has an RMS of 0.5 / √2 = 0.354, which is the -9 dB.
    ASSERT_TRUE(test::waitUntil([&] { return peak > 0.8; })) << peak;  // a -9 dB tone
    EXPECT_TRUE(test::waitUntil([&] { return meter.level() < 0.05; })) << meter.level();
    meter.stop();
    EXPECT_FALSE(tap.isRunning());
}

}  // namespace
}  // namespace quillaro
