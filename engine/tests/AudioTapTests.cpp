// The tap's sink table and start/stop rules against a fake capture.

#include <gtest/gtest.h>

#include <set>

#include "FakeAudioCapture.h"
#include "SoundTestSupport.h"
#include "quillaro/engine/AudioError.h"
#include "quillaro/engine/AudioTap.h"

namespace quillaro {
namespace {

// Each test gets its own fake capture and a tap over it. The order of the members matters: the tap
// is built from the capture, so the capture has to be declared first. The test drives the tap from
// above through its methods and from below through the fake, which also records what the tap asked
// for.
struct TapFixture : ::testing::Test {
    void SetUp() override { test::application(); }
    std::shared_ptr<test::FakeAudioCapture> capture = std::make_shared<test::FakeAudioCapture>();
    AudioTap tap{capture};
    int speech = 0, claps = 0;
    // The sink holds the counter by reference, so the counter has to outlive the last push that
    // can reach the sink.
    AudioTap::Sink count(int& n) {
        return [&n](const DetachedAudioBuffer&, const AudioTime&) { ++n; };
    }
};

TEST_F(TapFixture, FirstSinkStartsAndLaterSinksJoinTheRunningStream) {
    tap.addSink("speech", count(speech));
    EXPECT_TRUE(tap.isRunning());
    EXPECT_EQ(capture->frames, 2048);
    tap.addSink("claps", count(claps));
    // Still one start: the second sink joins the stream the first one opened.
    EXPECT_EQ(capture->starts, 1);
    capture->push(2048);
    EXPECT_EQ(speech, 1);
    EXPECT_EQ(claps, 1);

    tap.removeSink("meter");  // not registered
    EXPECT_TRUE(tap.isRunning());
    tap.removeSink("speech");
    EXPECT_TRUE(tap.isRunning());
    // With the last sink gone nobody listens, so the tap stops the capture as well.
    tap.removeSink("claps");
    EXPECT_FALSE(tap.isRunning());
    EXPECT_FALSE(capture->running);
}

TEST_F(TapFixture, ASinkUnderATakenNameReplacesTheOldOne) {
    int replaced = 0;
    tap.addSink("speech", count(replaced));
    tap.addSink("speech", count(speech));
    capture->push(2048);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(speech, 1);
}

TEST_F(TapFixture, EverySinkSharesOneCopyAndEmptyBuffersReachNone) {
    const float* first = nullptr;
    const float* second = nullptr;
    tap.addSink("speech", [&](const DetachedAudioBuffer& b, const AudioTime&) { first = b.interleaved().data(); });
    tap.addSink("claps", [&](const DetachedAudioBuffer& b, const AudioTime&) {
        second = b.interleaved().data();
        EXPECT_EQ(b.frameLength(), 2048);
        EXPECT_EQ(b.channel(1).size(), 2048u);
    });
    capture->push(2048);
    // Without this check two null pointers would compare equal below and pass.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Cleared so that a sink called by the empty push could leave its mark.
    first = second = nullptr;
    capture->push(0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(TapFixture, AFailedStartRemovesOnlyTheNewSinkAndALaterAddStartsAgain) {
    capture->failing = {""};
    EXPECT_THROW(tap.addSink("speech", count(speech)), AudioError);
    EXPECT_FALSE(tap.isRunning());

    capture->failing.clear();
    tap.addSink("claps", count(claps));
    // Every input fails: the tap stops with its sinks and says so.
    capture->failing = {"", "usb-mic"};
    int interrupted = 0;
    QObject::connect(&tap, &AudioTap::interrupted, [&] { ++interrupted; });
    // The new input and the one in use both refuse, so there is nothing to fall back to: the call
    // throws and the signal comes once.
    EXPECT_THROW(tap.use("usb-mic"), AudioError);
    EXPECT_FALSE(tap.isRunning());
    EXPECT_EQ(interrupted, 1);

    // The tap is stopped but still holds the claps sink. This add tries a start, fails, and takes
    // back only its own sink.
    EXPECT_THROW(tap.addSink("speech", count(speech)), AudioError);
    capture->failing.clear();
    int meter = 0;
    tap.addSink("meter", count(meter));
    EXPECT_TRUE(tap.isRunning());
    capture->push(2048);
    EXPECT_EQ(claps, 1) << "a sink registered before the failures stays";
    EXPECT_EQ(meter, 1);
    EXPECT_EQ(speech, 0) << "the sink of a failed add is gone";
}

TEST_F(TapFixture, ChoosingAnInputRestartsOnlyARunningTap) {
    int changed = 0;
    QObject::connect(&tap, &AudioTap::deviceUIDChanged, [&] { ++changed; });
    tap.use(std::nullopt);
    EXPECT_EQ(changed, 0) << "the value already held";
    tap.use("usb-mic");
    EXPECT_EQ(tap.deviceUID(), "usb-mic");
    EXPECT_EQ(capture->starts, 0) << "a stopped tap only stores the choice";

    tap.addSink("speech", count(speech));
    EXPECT_EQ(capture->startedOn, "usb-mic");
    // Choosing the input already in use does not restart the stream.
    tap.use("usb-mic");
    EXPECT_EQ(capture->starts, 1);
    tap.use("desk-mic");
    EXPECT_EQ(capture->starts, 2);
    EXPECT_EQ(capture->startedOn, "desk-mic");
    tap.use(std::nullopt);
    EXPECT_EQ(capture->startedOn, std::nullopt) << "none is the default input";
    capture->push(2048);
    EXPECT_EQ(speech, 1) << "sinks stay registered across the restart";
}

TEST_F(TapFixture, AnInputThatRefusesFallsBackToThePreviousOne) {
    // Chosen while stopped, so the first sink starts on this input and the later switch has a
    // previous one to return to.
    tap.use("usb-mic");
    tap.addSink("recorder", count(speech));
    capture->failing = {"broken-mic"};
    int interrupted = 0;
    QObject::connect(&tap, &AudioTap::interrupted, [&] { ++interrupted; });
    // Unlike a switch where every input fails, this one does not throw, because the return to the
    // old input succeeds.
    tap.use("broken-mic");
    EXPECT_TRUE(tap.isRunning());
    EXPECT_EQ(capture->startedOn, "usb-mic");
    EXPECT_EQ(interrupted, 0);
    capture->push(2048);
    EXPECT_EQ(speech, 1) << "the sound goes on for the sinks";
}

}  // namespace
}  // namespace quillaro
