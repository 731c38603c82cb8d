/*
 * Runs the camera feed on generated pictures instead of a real camera, with a fake system deciding
 * which cameras exist and whether access is granted. Frames arrive on the capture thread, where a
 * sink collects them under a lock, while the test thread changes the feed and waits with a time
 * limit for the effect. Opening and switching show their result as soon as the call returns;
 * frames, unplugged cameras and ended streams arrive later and have to be waited for. Signal
 * counters are attached after the setup, so they see only the step under test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "CameraTestSupport.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {
namespace {

using test::FakeCameraSystem;
using test::rawFormat;
using test::testCamera;
using test::waitUntil;

// Counts the emissions of one signal.
struct Emissions {
    int n = 0;
    template <class Signal>
    Emissions(CameraFeed& feed, Signal signal) {
        // The connection holds a pointer to this object, so it must not be copied or moved, and it
        // has to exist while the feed emits.
        QObject::connect(&feed, signal, [this] { ++n; });
    }
    int count() const { return n; }
};

// Collects what reaches the recorder's sink, from the capture thread.
struct Recorded {
    // Guards frames, which the capture thread fills while the test thread reads.
    std::mutex lock;
    std::vector<CameraFrame> frames;

    FrameSink sink() {
        return [this](const CameraFrame& picture, const CameraFrame*) {
            std::lock_guard guard(lock);
            // The limit keeps a running camera from filling memory. Once 64 frames are held, new
            // ones are dropped until take() empties the list, so a test that waits for a newer
            // kind of frame has to take the old ones first.
            if (frames.size() < 64) frames.push_back(picture);
        };
    }
    std::size_t count() {
        std::lock_guard guard(lock);
        return frames.size();
    }
    std::vector<CameraFrame> take() {
        std::lock_guard guard(lock);
        // Hands over the list and leaves an empty one under the same lock, so no frame falls
        // between the two.
        return std::exchange(frames, {});
    }
};

class CameraFeedTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }

    // A source that cannot be opened: v4l2src on a file that is no capture device.
    CaptureSourceSpec busySource() {
        const auto path = std::filesystem::path(std::getenv("QUILLARO_SCRATCH") ? std::getenv("QUILLARO_SCRATCH")
                                                                                : "/tmp") /
                          "not-a-camera";
        std::ofstream(path).put('x');
        return {"v4l2src", {{"device", path.string()}}};
    }

    std::shared_ptr<FakeCameraSystem> system = std::make_shared<FakeCameraSystem>();
};

TEST_F(CameraFeedTest, CapturesTurnsAndCropsTheTestPicture) {
    // Without a preference the larger of the two formats is opened.
    system->add(testCamera("cam", {rawFormat(1920, 1080, {30}), rawFormat(640, 360, {30})}, true));
    CameraFeed feed(system);
    Recorded recorded;
    feed.sendFrames(recorded.sink());
    feed.start(std::nullopt);
    ASSERT_TRUE(feed.isRunning());
    EXPECT_EQ(feed.currentID(), "cam");
    EXPECT_EQ(feed.resolution(), (CameraResolution{1920, 1080}));
    EXPECT_EQ(feed.resolutions(), (std::vector<CameraResolution>{{1920, 1080}, {640, 360}}));
    EXPECT_EQ(feed.frameRate(), 30);
    EXPECT_FALSE(feed.failure());

    ASSERT_TRUE(waitUntil([&] { return recorded.count() >= 5; }));
    // Read once frames have arrived, so the newest stamp and this time lie close together.
    const double now = SystemClock().seconds();
    auto frames = recorded.take();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].width, 1920);
        EXPECT_EQ(frames[i].height, 1080);
        EXPECT_EQ(frames[i].format, CameraFrame::PixelFormat::nv12);
        // The landscape crop of a landscape 16:9 picture is the whole picture.
        EXPECT_FALSE(frames[i].cleanAperture);
        if (i > 0) {
            // A tenth of a millisecond is far tighter than threads are woken, so the stamps have
            // to follow the stream and not the moment of arrival.
            EXPECT_NEAR(frames[i].time - frames[i - 1].time, 1.0 / 30, 1e-4);
        }
    }
    // Stamped on the host's monotonic clock, the one the sound is stamped with.
    EXPECT_NEAR(frames.back().time, now, 2.0);

    CameraAdjustment turned;
    turned.rotation = CameraRotation::quarter;
    feed.adjust(turned);
    EXPECT_EQ(feed.rotation(), CameraRotation::quarter);
    EXPECT_EQ(feed.dimensions(), (Size{1080, 1920}));
    // The turned picture is 1080 wide, and a 16:9 crop of that width is 607.5 high, here 608.
    // Centred, it starts at (1920 - 608) / 2 = 656.
    EXPECT_EQ(feed.crop(), (Rect(0, 656, 1080, 608)));
    // Throws away the upright-less frames from before the turn and makes room below the limit of
    // 64, without which the turned ones might not be kept.
    recorded.take();
    // Frames from before the turn may still be on their way, so the wait looks for the new width
    // and not for a count.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(recorded.lock);
        return !recorded.frames.empty() && recorded.frames.back().width == 1080;
    }));
    const CameraFrame upright = recorded.take().back();
    EXPECT_EQ(upright.height, 1920);
    // The frame keeps all 1920 rows; the crop travels with it as a clean aperture, with no offset
    // because it is centred.
    EXPECT_EQ(upright.cleanAperture, (CleanAperture{1080, 608, 0, 0}));

    // A smaller preferred resolution reopens the format.
    feed.prefer(CameraResolution{800, 450});
    // 800 by 450 is not offered, so the next smaller size is opened. The wish itself is kept as
    // given.
    EXPECT_EQ(feed.resolution(), (CameraResolution{640, 360}));
    EXPECT_EQ(feed.preferredResolution(), (CameraResolution{800, 450}));
    // The quarter turn outlasts the change of format, so 640 by 360 stands upright.
    EXPECT_EQ(feed.dimensions(), (Size{360, 640}));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(recorded.lock);
        return !recorded.frames.empty() && recorded.frames.back().height == 640;
    }));

    // An empty sink ends the delivery to the recorder.
    feed.sendFrames({});
    feed.stop();
    EXPECT_FALSE(feed.isRunning());
    EXPECT_FALSE(feed.currentID());
    EXPECT_FALSE(feed.resolution());
    EXPECT_TRUE(feed.frameRates().empty());
    // The adjustment belongs to the open camera, so with none open the defaults are shown.
    EXPECT_EQ(feed.rotation(), CameraRotation::none);
    EXPECT_EQ(feed.adjustment(), CameraAdjustment{});
    EXPECT_FALSE(feed.dimensions());
}

TEST_F(CameraFeedTest, FramesAdvanceAtThePreferredRate) {
    CameraFormat ranged = rawFormat(320, 180, {});
    // A range and not a list of fixed rates, so any rate from 5 to 30 can be asked for.
    ranged.rates.push_back({{5, 1}, {30, 1}});
    system->add(testCamera("cam", {ranged}));
    CameraFeed feed(system);
    feed.preferFrameRate(15);
    Recorded recorded;
    feed.sendFrames(recorded.sink());
    feed.start(std::nullopt);
    EXPECT_EQ(feed.frameRate(), 15);
    // 15 is not among the rates offered for choosing, yet the preference holds because the range
    // contains it.
    EXPECT_EQ(feed.frameRates(), (std::vector<std::int64_t>{30, 25, 24}));
    ASSERT_TRUE(waitUntil([&] { return recorded.count() >= 4; }));
    auto frames = recorded.take();
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].time - frames[i - 1].time, 1.0 / 15, 1e-4);
    }
    // Back to automatic: 30 is offered.
    feed.preferFrameRate(std::nullopt);
    EXPECT_EQ(feed.frameRate(), 30);
}

TEST_F(CameraFeedTest, AFrameHeldUpOnItsWayLosesNoneOfTheNextFew) {
    // The source ends after 8 frames, which makes the expected count exact and stops the feed by
    // itself.
    system->add(testCamera("short", {rawFormat(160, 90, {30})}, true, test::testSource({{"num-buffers", "8"}})));
    CameraFeed feed(system);
    Recorded recorded;
    FrameSink record = recorded.sink();
    // The second frame is held up for three frame times, as when other work has the cores.
    std::atomic<int> seen = 0;
    // Runs on the capture thread and blocks it. 100 ms is three times the 33 ms between frames, so
    // the frames made meanwhile have to wait somewhere and not be dropped.
    feed.sendFrames([&](const CameraFrame& picture, const CameraFrame* cutout) {
        if (++seen == 2) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        record(picture, cutout);
    });
    feed.start(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !feed.isRunning(); }));
    const auto frames = recorded.take();
    ASSERT_EQ(frames.size(), 8u);
    // A lost frame would leave a gap of 2/30 here.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i].time - frames[i - 1].time, 1.0 / 30, 1e-4);
}

TEST_F(CameraFeedTest, AFailedSwitchStopsClaimingToRun) {
    system->add(testCamera("good", {rawFormat(320, 180, {30})}, true));
    // Not the default, so the start below opens the good camera first.
    system->add(testCamera("busy", {rawFormat(320, 180, {30})}, false, busySource()));
    CameraFeed feed(system);
    feed.start(std::nullopt);
    ASSERT_TRUE(feed.isRunning());
    Emissions running(feed, &CameraFeed::isRunningChanged);

    feed.use("busy");
    EXPECT_FALSE(feed.isRunning());
    // Closing the old camera and failing on the new one are reported as one change.
    EXPECT_EQ(running.count(), 1);
    EXPECT_EQ(feed.failure(), "That camera could not be opened. It may be in use by another app.");
    EXPECT_FALSE(feed.currentID());
    EXPECT_FALSE(feed.resolution());

    // Nothing claims the old camera, so switching back opens it, and the failure clears.
    feed.use("good");
    EXPECT_TRUE(feed.isRunning());
    EXPECT_EQ(feed.currentID(), "good");
    EXPECT_FALSE(feed.failure());
}

TEST_F(CameraFeedTest, AnUnpluggedCameraStopsTheFeed) {
    system->add(testCamera("a", {rawFormat(320, 180, {30})}, true));
    system->add(testCamera("b", {rawFormat(320, 180, {30})}));
    CameraFeed feed(system);
    // The camera asked for wins over the default a.
    feed.start("b");
    ASSERT_EQ(feed.currentID(), "b");
    system->remove("a");  // another camera going changes only the list
    // The list changes some time after the camera goes, so the test waits for it before checking
    // that the feed still runs.
    ASSERT_TRUE(waitUntil([&] { return feed.cameras().size() == 1; }));
    EXPECT_TRUE(feed.isRunning());

    system->remove("b");
    ASSERT_TRUE(waitUntil([&] { return !feed.isRunning(); }));
    EXPECT_TRUE(feed.cameras().empty());
    EXPECT_EQ(feed.failure(), "No camera found.");
    EXPECT_FALSE(feed.currentID());
}

TEST_F(CameraFeedTest, AStreamThatEndsStopsTheFeed) {
    system->add(testCamera("short", {rawFormat(160, 90, {30})}, true, test::testSource({{"num-buffers", "3"}})));
    CameraFeed feed(system);
    // The stream ends by itself after 3 frames. Nobody called stop(), so the feed reports a
    // failure.
    feed.start(std::nullopt);
    ASSERT_TRUE(feed.isRunning());
    ASSERT_TRUE(waitUntil([&] { return !feed.isRunning(); }));
    EXPECT_TRUE(feed.failure());
}

TEST_F(CameraFeedTest, StartAndUseFollowAccessAndTheOpenCamera) {
    system->add(testCamera("cam", {rawFormat(160, 90, {30})}, true));
    system->setAccess(MicrophoneAccess::denied);
    CameraFeed feed(system);
    EXPECT_EQ(feed.access(), MicrophoneAccess::denied);
    // Without permission this start does nothing and stays silent, while the plain start below
    // states the reason.
    feed.startIfPermitted(std::nullopt);
    EXPECT_FALSE(feed.failure());
    feed.use("cam");
    EXPECT_FALSE(feed.isRunning());
    feed.start(std::nullopt);
    EXPECT_EQ(feed.failure(), "Camera access is turned off for Quillaro");
    EXPECT_FALSE(feed.isRunning());

    system->setAccess(MicrophoneAccess::authorized);
    // Access is read again here, so permission granted after the feed was made takes effect.
    feed.startIfPermitted(std::nullopt);
    EXPECT_EQ(feed.access(), MicrophoneAccess::authorized);
    EXPECT_TRUE(feed.isRunning());
    EXPECT_FALSE(feed.failure());
    Emissions resolution(feed, &CameraFeed::resolutionChanged);
    feed.use("cam");  // the open camera: nothing happens
    EXPECT_EQ(resolution.count(), 0);

    feed.stop();
    // A second stop is allowed and changes nothing.
    feed.stop();
    EXPECT_FALSE(feed.isRunning());
    feed.use("cam");  // a stopped feed opens it
    EXPECT_TRUE(feed.isRunning());
}

TEST_F(CameraFeedTest, AdjustmentsFramingAndFailuresWithoutACamera) {
    CameraFeed feed(system);
    CameraAdjustment turned;
    turned.rotation = CameraRotation::half;
    Emissions remembered(feed, &CameraFeed::adjustmentsChanged);
    // An adjustment is kept per camera. With none open there is nothing to keep it under, so it is
    // dropped without a signal.
    feed.adjust(turned);
    EXPECT_EQ(remembered.count(), 0);
    EXPECT_EQ(feed.adjustment(), CameraAdjustment{});

    feed.start(std::nullopt);
    EXPECT_EQ(feed.failure(), "No camera found.");
    // Stopping does not wipe the reason why the start failed.
    feed.stop();
    EXPECT_EQ(feed.failure(), "No camera found.");

    Emissions framing(feed, &CameraFeed::framingChanged);
    Emissions offset(feed, &CameraFeed::offsetChanged);
    // These are the values the feed begins with, so neither signal is sent.
    feed.frame(CameraFraming::landscape, FrameOffset::centred());
    EXPECT_EQ(framing.count() + offset.count(), 0);
    // Each signal follows its own value: the framing changes, the offset stays centred and silent.
    feed.frame(CameraFraming::portrait, FrameOffset::centred());
    EXPECT_EQ(framing.count(), 1);
    EXPECT_EQ(offset.count(), 0);

    // A remembered adjustment applies when its camera opens.
    system->add(testCamera("cam", {rawFormat(320, 180, {30})}, true));
    // Given before the camera opens, keyed by its identifier. The half turn leaves width and
    // height as they are, so the dimensions below stay 320 by 180.
    feed.remember({{"cam", turned}});
    feed.start("cam");
    EXPECT_EQ(feed.adjustment(), turned);
    EXPECT_EQ(feed.rotation(), CameraRotation::half);
    EXPECT_EQ(feed.dimensions(), (Size{320, 180}));
    EXPECT_FALSE(feed.failure());
}

}  // namespace
}  // namespace quillaro
