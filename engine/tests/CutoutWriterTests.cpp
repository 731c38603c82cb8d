/*
 * Writes movies with `CutoutWriter` into a scratch folder, then probes and decodes them to check
 * codec, timing and transparency. Synthetic frames take their alpha from `mask`, and the same
 * function gives the expected values after decoding. Frames are appended with explicit times, and
 * waiting for the queue after an append keeps encoding speed out of the results. A movie is
 * inspected only after `finish`, which also reports whether there is one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "RecordingTestSupport.h"
#include "quillaro/engine/CutoutWriter.h"
#include "quillaro/engine/EncoderSpeed.h"
#include "quillaro/engine/RecordingWriter.h"

namespace quillaro {
namespace {

using test::MovieScratch;

// A person-shaped mask: opaque inside an ellipse, transparent outside, with a soft edge.
std::uint8_t mask(int x, int y, int width, int height) {
    // Distances are scaled by the ellipse's radii, 0.3 of the width and 0.4 of the height, so `d`
    // is 1 on its outline.
    const double dx = (x - width / 2.0) / (width * 0.3), dy = (y - height / 2.0) / (height * 0.4);
    const double d = std::sqrt(dx * dx + dy * dy);
    // Fully opaque up to d = 0.8 and fully transparent from 1.2; on the outline the value is about
    // 127. The clamp keeps the result within a byte.
    return std::uint8_t(std::clamp((1.2 - d) / 0.4, 0.0, 1.0) * 255);
}

CameraFrame cutout(int width, int height, double time) {
    CameraFrame f = CameraFrame::allocate(CameraFrame::PixelFormat::bgra, width, height, time);
    std::uint8_t* p = f.mutablePlane(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Assumes rows of exactly `width * 4` bytes without padding.
            std::uint8_t* px = p + (std::size_t(y) * width + x) * 4;
            const std::uint8_t a = mask(x, y, width, height);
            // The bytes are blue, green, red, alpha. The colour is the same everywhere, so only
            // alpha carries the shape.
            px[0] = 40, px[1] = 120, px[2] = 200, px[3] = a;
        }
    return f;
}

TEST(CutoutWriter, ProResWithAlphaWhoseAlphaIsTheMask) {
    MovieScratch folder;
    const auto file = folder / "Intro 2026-01-01 at 10.00.00 cut-out.mov";
    CutoutWriter w(file, 30, 320, 180);
    // The first frame has no cut-out: the movie's time line still starts there.
    w.append(nullptr, 10.0);
    for (int i = 1; i < 30; ++i) {
        // The frame's own time is left at 0; the time passed to `append` is what places it in the
        // movie.
        const CameraFrame c = cutout(320, 180, 0);
        w.append(&c, 10.0 + i / 30.0);
        w.waitForQueue();
    }
    ASSERT_TRUE(w.finish(std::nullopt));
    EXPECT_EQ(folder.names(), std::vector<std::string>{file.filename()});

    const Json p = test::probe(file);
    const Json* video = test::stream(p, "video");
    ASSERT_TRUE(video);
    EXPECT_EQ((*video)["codec_name"], "prores");
    EXPECT_EQ((*video)["profile"], "4444");
    EXPECT_EQ((*video)["pix_fmt"], "yuva444p12le");
    EXPECT_EQ((*video)["width"], 320);
    EXPECT_EQ((*video)["height"], 180);
    // The empty frame at 10.0 is time zero, so the first picture, at 10 + 1/30, starts one frame
    // in.
    EXPECT_NEAR(test::number((*video)["start_time"]), 1 / 30.0, 0.002);

    const std::string rgba = test::decodedPicture(file, "rgba");
    // Exactly one picture of four bytes a pixel, which the indexing below relies on.
    ASSERT_EQ(rgba.size(), 320u * 180 * 4);
    int worst = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const int alpha = std::uint8_t(rgba[(std::size_t(y) * 320 + x) * 4 + 3]);
            worst = std::max(worst, std::abs(alpha - mask(x, y, 320, 180)));
        }
    // Compares every pixel and allows a difference of 2 in 255 for the encoding round trip.
    EXPECT_LE(worst, 2);
}

TEST(CutoutWriter, NoCutoutEverMeansNoFile) {
    MovieScratch folder;
    CutoutWriter w(folder / "x cut-out.mov", 30, 320, 180);
    for (int i = 0; i < 10; ++i) w.append(nullptr, 1.0 + i / 30.0);
    EXPECT_FALSE(w.finish(2.0));
    EXPECT_TRUE(folder.names().empty());
}

TEST(CutoutWriter, EndTimeAndLateAppends) {
    MovieScratch folder;
    const auto file = folder / "y cut-out.mov";
    CutoutWriter w(file, 30, 160, 90);
    for (int i = 0; i < 60; ++i) {
        const CameraFrame c = cutout(160, 90, 0);
        w.append(&c, 3.0 + i / 30.0);
        w.waitForQueue();
    }
    // Frames run from 3.0 to about 4.97. Ending at 4.0 keeps i = 0 to 29, as frame 30 falls on the
    // end itself: 30 frames in one second.
    ASSERT_TRUE(w.finish(4.0));
    const CameraFrame late = cutout(160, 90, 0);
    w.append(&late, 5.0);  // after finishing: ignored
    const Json* video = nullptr;
    const Json p = test::probe(file);
    video = test::stream(p, "video");
    ASSERT_TRUE(video);
    EXPECT_EQ((*video)["nb_frames"], "30");
    EXPECT_NEAR(test::number((*video)["duration"]), 1.0, 0.01);
}

// A frame rate of 0 and a folder that does not exist both make the constructor throw, and neither
// leaves anything on disk.
TEST(CutoutWriter, RefusesWhatItCannotWrite) {
    MovieScratch folder;
    try {
        CutoutWriter w(folder / "z.mov", 0, 320, 180);
        FAIL();
    } catch (const RecordingError& e) {
        EXPECT_EQ(e.which(), RecordingError::Case::unsupportedVideo);
    }
    EXPECT_THROW(CutoutWriter(folder / "no" / "z.mov", 30, 320, 180), Error);
    EXPECT_TRUE(folder.names().empty());
}

TEST(CutoutWriter, ASmallMachineTakesEveryOtherFrameEvenly) {
    EXPECT_EQ(EncoderSpeed::cutoutInterval(1920, 1080, 30, 2), 3);
    EXPECT_EQ(EncoderSpeed::cutoutInterval(1920, 1080, 30, 4), 2);
    EXPECT_EQ(EncoderSpeed::cutoutInterval(1920, 1080, 30, 8), 1);
    EXPECT_EQ(EncoderSpeed::cutoutInterval(1280, 720, 30, 2), 1);
    EXPECT_EQ(EncoderSpeed::cutoutInterval(3840, 2160, 30, 8), 3);

    MovieScratch folder;
    const auto file = folder / "small cut-out.mov";
    // Optional so that the writer can be made while the thread is pinned and still be used after
    // the pin ends. The interval is settled at construction and remains 2.
    std::optional<CutoutWriter> w;
    {
        // 1280 × 720 at 30 frames a second is more than one core can encode.
        test::OneCore pinned;
        w.emplace(file, 30, 1280, 720);
    }
    ASSERT_EQ(w->interval(), 2);
    const CameraFrame c = cutout(1280, 720, 0);
    for (int i = 0; i < 30; ++i) {
        w->append(&c, 40.0 + i / 30.0);
        w->waitForQueue();
    }
    ASSERT_TRUE(w->finish(std::nullopt));
    // Frames skipped by the interval are not counted as dropped.
    EXPECT_EQ(w->droppedFrames(), 0);
    const auto times = test::pictureTimes(file);
    ASSERT_EQ(times.size(), 15u);
    // Every second of 30 frames leaves 15, at 0, 2/30, 4/30 and so on, counted from the first
    // append at 40.0.
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], i * 2 / 30.0, 0.002) << i;
}

}  // namespace
}  // namespace quillaro
