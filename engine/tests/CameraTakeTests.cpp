#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include <qcoro/qcorotask.h>

#include "CameraTestSupport.h"
#include "LogLines.h"
#include "RecorderFakes.h"
#include "RecordingTestSupport.h"
#include "SegmentationFixtures.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/Recorder.h"

namespace quillaro {
namespace {

using test::rawFormat;
using test::testCamera;
using test::waitUntil;

// Takes recorded from the real camera feed, on GStreamer's test picture, into real movies.
class CameraTakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        ::setenv("TZ", "UTC", 1);
    }

    void addCamera(const std::string& pattern) {
        system->add(testCamera("cam", {rawFormat(320, 180, {30})}, true,
                               {"videotestsrc", {{"is-live", "true"}, {"pattern", pattern}}}));
    }

    // Records a take of `frames` camera frames and answers the saved movie.
    std::filesystem::path record(CameraFeed& feed, int frames) { return record(feed, feed, frames); }
    std::filesystem::path record(CameraFeed& feed, RecorderCamera& camera, int frames) {
        Recorder recorder(tap, camera, [](const std::filesystem::path&) { return std::nullopt; });
        std::atomic<int> seen = 0;
        recorder.start(folder.path(), "Intro", date);
        EXPECT_TRUE(recorder.isRecording()) << recorder.failure().value_or("");
        // Every frame reaches the preview before it is forwarded to the take.
        feed.sendPreview([&](const CameraFrame&) { ++seen; });
        EXPECT_TRUE(waitUntil([&] { return seen >= frames; }));
        QCoro::waitFor(recorder.stop());
        feed.sendPreview({});
        EXPECT_EQ(recorder.failure(), std::nullopt);
        return recorder.lastRecording().value_or(std::filesystem::path());
    }

    // Red, green and blue of the movie's first picture at (x, y).
    static std::array<int, 3> colourAt(const std::string& rgb, int width, int x, int y) {
        const std::size_t at = (std::size_t(y) * width + x) * 3;
        return {std::uint8_t(rgb[at]), std::uint8_t(rgb[at + 1]), std::uint8_t(rgb[at + 2])};
    }

    static void expectNear(std::array<int, 3> actual, std::array<int, 3> expected) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 32) << "component " << i;
    }

    test::MovieScratch folder;
    std::shared_ptr<test::FakeSoundCapture> capture = std::make_shared<test::FakeSoundCapture>();
    AudioTap tap{capture};
    std::shared_ptr<test::FakeCameraSystem> system = std::make_shared<test::FakeCameraSystem>();
    const Date date = json::dateFromSeconds1970(1767261600);  // 2026-01-01 10:00:00 UTC
};

// A starved writer drops frames and says how many (nothing said, none dropped): every frame handed
// to it is in the movie or counted as dropped.
void expectEveryFrameWrittenOrCounted(const test::LogLines& log, const std::string& movie, const Json& video,
                                      long handed) {
    const long frames = std::stol(video["nb_frames"].get<std::string>());
    long written = frames, dropped = 0;
    const std::string behind = "The " + movie + " writer fell behind: %ld frames written, %ld dropped";
    for (const auto& line : log.lines())
        if (std::sscanf(line.c_str(), behind.c_str(), &written, &dropped) == 2) break;
    EXPECT_EQ(frames, written) << "the " << movie << " writer's count";
    EXPECT_GE(written + dropped, handed);
}

TEST_F(CameraTakeTest, TheMovieHoldsTheFeedsCrop) {
    addCamera("smpte");
    CameraFeed feed(system);
    feed.start(std::nullopt);
    ASSERT_TRUE(feed.isRunning());
    // A portrait crop against the left edge of the colour bars.
    feed.frame(CameraFraming::portrait, FrameOffset(-1, 0));
    const Rect crop = *feed.crop();
    ASSERT_EQ(crop, Rect(0, 0, 102, 180));

    test::LogLines log("recording");
    const auto movie = record(feed, 20);
    ASSERT_EQ(movie, folder / "Intro 2026-01-01 at 10.00.00.mov");
    const Json p = test::probe(movie);
    const Json& video = *test::stream(p, "video");
    EXPECT_EQ(video["width"], 102);
    EXPECT_EQ(video["height"], 180);
    expectEveryFrameWrittenOrCounted(log, "take", video, 19);

    // The bars are 320 / 7 pixels wide: the crop holds the white bar, the yellow one and the start
    // of the cyan one, unscaled.
    const std::string rgb = test::decodedPicture(movie, "rgb24");
    ASSERT_EQ(rgb.size(), 102u * 180 * 3);
    expectNear(colourAt(rgb, 102, 20, 40), {255, 255, 255});
    expectNear(colourAt(rgb, 102, 68, 40), {255, 255, 0});
    expectNear(colourAt(rgb, 102, 97, 40), {0, 255, 255});
}

TEST_F(CameraTakeTest, ANewFramingDuringATakeMovesTheCropButKeepsThePictureSize) {
    addCamera("smpte");
    CameraFeed feed(system);
    feed.start(std::nullopt);
    ASSERT_TRUE(feed.isRunning());
    Recorder recorder(tap, feed, [](const std::filesystem::path&) { return std::nullopt; });
    std::atomic<int> seen = 0;
    feed.sendPreview([&](const CameraFrame&) { ++seen; });
    recorder.start(folder.path(), "Intro", date);
    ASSERT_TRUE(recorder.isRecording()) << recorder.failure().value_or("");
    ASSERT_TRUE(waitUntil([&] { return seen >= 10; }));
    feed.frame(CameraFraming::portrait, FrameOffset(-1, 0));
    const int switched = seen;
    // Two seconds of the new framing: a writer that fell behind drops the newest frames until it
    // has caught up, so a short stretch could be dropped whole on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return seen >= switched + 60; }));
    QCoro::waitFor(recorder.stop());
    feed.sendPreview({});
    ASSERT_EQ(recorder.failure(), std::nullopt);

    const auto movie = recorder.lastRecording().value_or(std::filesystem::path());
    const Json p = test::probe(movie);
    const Json& video = *test::stream(p, "video");
    EXPECT_EQ(video["width"], 320);
    EXPECT_EQ(video["height"], 180);
    // The frames after the change are written too, not dropped for their new shape: the last
    // picture is the new crop's (white, yellow and cyan bars), without the blue bar that ends the
    // whole picture on the right. (Which frames a busy machine drops, and whether the first ones
    // were composited before the change, the test cannot know.)
    const std::size_t frameBytes = 320u * 180 * 3;
    const std::string all = test::run("ffmpeg -v error -i " + test::quoted(movie) + " -f rawvideo -pix_fmt rgb24 -");
    ASSERT_GE(all.size(), frameBytes);
    const std::string last = all.substr(all.size() - frameBytes);
    int blue = 0;
    for (int y = 10; y < 100; y += 10) {
        const auto [r, g, b] = colourAt(last, 320, 300, y);
        if (b > 120 && r < 60 && g < 60) ++blue;
    }
    EXPECT_EQ(blue, 0) << "the last picture still shows the whole bars";
}

TEST_F(CameraTakeTest, AColourBackgroundRecordsTheCompositeAndItsCutout) {
    addCamera("white");
    // The person is the left half of the picture.
    auto segmenter = std::make_unique<testing::FakeSegmenter>();
    segmenter->next = testing::maskOf(32, 18, [](int x, int) { return std::uint8_t(x < 16 ? 255 : 0); });
    testing::FakeSegmenter* fake = segmenter.get();
    CameraFeed feed(system, std::move(segmenter));
    feed.start(std::nullopt);
    ASSERT_TRUE(feed.isRunning());
    EXPECT_EQ(feed.backgroundLayer(), nullptr);
    CameraAdjustment green;
    green.background = CameraBackground{CameraBackground::Colour{RGBA(0, 1, 0, 0.5)}};
    green.savesCutout = true;
    feed.adjust(green);
    EXPECT_EQ(feed.backgroundLayer(), &feed.composited().layer());

    test::LogLines log("recording");
    const auto movie = record(feed, 20);
    ASSERT_FALSE(movie.empty());
    EXPECT_GT(fake->calls.load(), 0);
    const std::string rgb = test::decodedPicture(movie, "rgb24");
    ASSERT_EQ(rgb.size(), 320u * 180 * 3);
    expectNear(colourAt(rgb, 320, 60, 90), {255, 255, 255});
    expectNear(colourAt(rgb, 320, 260, 90), {0, 255, 0});

    const auto cutout = folder / "Intro 2026-01-01 at 10.00.00 cut-out.mov";
    const Json p = test::probe(cutout);
    const Json& video = *test::stream(p, "video");
    EXPECT_EQ(video["pix_fmt"], "yuva444p12le");
    EXPECT_EQ(video["width"], 320);
    expectEveryFrameWrittenOrCounted(log, "cut-out", video, 19);
    const std::string rgba = test::decodedPicture(cutout, "rgba");
    ASSERT_EQ(rgba.size(), 320u * 180 * 4);
    auto alpha = [&](int x, int y) { return int(std::uint8_t(rgba[(std::size_t(y) * 320 + x) * 4 + 3])); };
    EXPECT_NEAR(alpha(60, 90), 255, 2);
    EXPECT_NEAR(alpha(260, 90), 0, 2);
}

TEST_F(CameraTakeTest, ABlurredTakeKeepsEveryFrameItIsHandedAtTheCamerasIntervals) {
    addCamera("ball");
    auto segmenter = std::make_unique<testing::FakeSegmenter>();
    segmenter->next = testing::maskOf(32, 18, [](int x, int) { return std::uint8_t(x < 16 ? 255 : 0); });
    CameraFeed feed(system, std::move(segmenter));
    feed.start(std::nullopt);
    ASSERT_TRUE(feed.isRunning());
    CameraAdjustment blurred;
    blurred.background = CameraBackground{CameraBackground::Blur{}};
    feed.adjust(blurred);
    test::CountingCamera camera(feed);
    test::RecordingLogRecords log;

    const auto movie = record(feed, camera, 45);
    ASSERT_FALSE(movie.empty());
    const auto times = test::pictureTimes(movie);
    const std::string written = (*test::stream(test::probe(movie), "video"))["nb_frames"];
    EXPECT_EQ(std::to_string(times.size()), written);
    // The writer took every frame and says so; only a frame on its way while the take stopped
    // may come too late.
    EXPECT_TRUE(test::contains(log.messages(), "The take writer kept up: " + written + " frames written"));
    EXPECT_LE(camera.handed.load() - std::int64_t(times.size()), 1);
    // Each picture keeps its camera stamp: whole frame times apart, never two at once.
    ASSERT_GE(times.size(), 40u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double frames = (times[i] - times[i - 1]) * 30;
        EXPECT_GE(frames, 0.97) << i;
        EXPECT_NEAR(frames, std::round(frames), 0.03) << i;
    }
}

}  // namespace
}  // namespace quillaro
