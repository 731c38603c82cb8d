/*
 * Checks how `FrameForwarder` passes camera frames to an optional cut-out step and then to an
 * optional sink. The cut-out callback sees each forwarded frame and may return a composite and a
 * cut-out; the sink gets the composite, or the camera's frame if there is none. A crop given as
 * fractions of the picture reaches the sink as a clean aperture in pixels, without altering the
 * caller's frame. Distinct frame times show which picture arrived.
 */
#include <gtest/gtest.h>

#include "quillaro/engine/FrameForwarder.h"

namespace quillaro {
namespace {

CameraFrame blank(int width, int height, double time) {
    return CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, time);
}

// A crop that trims less than a pixel, or leaves too little picture, must attach no aperture at
// all.
TEST(FrameForwarder, AttachesACropOnlyWhenItCutsSomething) {
    struct Case {
        const char* name;
        Rect crop;
        std::optional<CleanAperture> aperture;
    };
    // Offsets run from the picture's centre to the crop's centre. The turned crop spans rows 656
    // to 1264, whose centre, 960, is that of 1920 rows, so the offset is 0. The left half has its
    // centre at 480, and 480 - 960 = -480.
    const std::vector<Case> cases = {
        {"whole picture", {0, 0, 1, 1}, std::nullopt},
        {"less than a pixel off", {0, 0, 1919.5 / 1920, 1079.5 / 1080}, std::nullopt},
        {"too small", {0.5, 0.5, 1.0 / 1920, 0.5}, std::nullopt},
        {"centred landscape of a turned picture", {0, 656.0 / 1920, 1, 608.0 / 1920},
         CleanAperture{1080, 608, 0, 0}},
        {"against the left edge", {0, 0, 0.5, 1}, CleanAperture{960, 1080, -480, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The turned 1080x1920 picture for the crop of a quarter turn, 1920x1080 otherwise.
        const bool turned = std::string(c.name).find("turned") != std::string::npos;
        CameraFrame frame = blank(turned ? 1080 : 1920, turned ? 1920 : 1080, 1.0);
        FrameForwarder::applyCrop(c.crop, frame);
        ASSERT_EQ(frame.cleanAperture.has_value(), c.aperture.has_value());
        if (c.aperture) {
            EXPECT_NEAR(frame.cleanAperture->width, c.aperture->width, 1e-6);
            EXPECT_NEAR(frame.cleanAperture->height, c.aperture->height, 1e-6);
            EXPECT_NEAR(frame.cleanAperture->horizontalOffset, c.aperture->horizontalOffset, 1e-6);
            EXPECT_NEAR(frame.cleanAperture->verticalOffset, c.aperture->verticalOffset, 1e-6);
        }
    }
}

// Forwards one frame before, during and after a sink is installed. The callback runs all three
// times, with its recording flag true only for the middle one.
TEST(FrameForwarder, HandsFramesToTheSinkOnlyWhileOneIsInstalled) {
    FrameForwarder forwarder;
    const CameraFrame frame = blank(64, 36, 2.5);
    std::vector<bool> recordingFlags;
    forwarder.setCutout([&](const CameraFrame&, bool recording) {
        recordingFlags.push_back(recording);
        return CameraCompositing::Frames{};
    });
    forwarder.forward(frame);  // only the preview sees it

    std::vector<CameraFrame> pictures;
    forwarder.setCrop(Rect(0.25, 0, 0.5, 1));
    forwarder.setSink([&](const CameraFrame& picture, const CameraFrame* cutout) {
        // The callback returned empty `Frames`, so there is no cut-out to hand over.
        EXPECT_FALSE(cutout);
        pictures.push_back(picture);
    });
    forwarder.forward(frame);
    forwarder.setSink({});
    forwarder.forward(frame);

    EXPECT_EQ(recordingFlags, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(pictures.size(), 1u);
    // No composite: the camera's own frame goes on, cropped, and the original stays uncropped.
    EXPECT_EQ(pictures[0].time, 2.5);
    // The crop covers columns 16 to 48 of 64: 32 wide and centred, hence no offset.
    EXPECT_EQ(pictures[0].cleanAperture, (CleanAperture{32, 36, 0, 0}));
    EXPECT_FALSE(frame.cleanAperture);
}

TEST(FrameForwarder, PrefersTheCompositeAndCropsTheCutoutToo) {
    FrameForwarder forwarder;
    const CameraFrame camera = blank(64, 36, 1.0);
    const CameraFrame composite = blank(64, 36, 7.0);
    const CameraFrame cutout = blank(64, 36, 8.0);
    forwarder.setCutout([&](const CameraFrame&, bool) { return CameraCompositing::Frames{composite, cutout}; });
    forwarder.setCrop(Rect(0, 0, 0.5, 0.5));
    std::optional<CameraFrame> picture, cut;
    forwarder.setSink([&](const CameraFrame& p, const CameraFrame* c) {
        picture = p;
        // Copied only when present, so a missing cut-out leaves `cut` empty and fails the
        // assertion below.
        if (c) cut = *c;
    });
    forwarder.forward(camera);
    ASSERT_TRUE(picture && cut);
    EXPECT_EQ(picture->time, 7.0);
    EXPECT_EQ(cut->time, 8.0);
    // The top left quarter is 32 by 18 with its centre at (16, 9). The picture's centre is (32,
    // 18), so the offsets are -16 and -9.
    EXPECT_EQ(picture->cleanAperture, (CleanAperture{32, 18, -16, -9}));
    EXPECT_EQ(cut->cleanAperture, picture->cleanAperture);
}

TEST(CameraFrame, AllocatedFramesAreBlackOrTransparent) {
    const CameraFrame nv12 = blank(32, 18, 0);
    EXPECT_EQ(nv12.format, CameraFrame::PixelFormat::nv12);
    EXPECT_EQ(nv12.width, 32);
    EXPECT_EQ(nv12.height, 18);
    EXPECT_GE(nv12.strides[0], 32);
    // Black in video range is luma 16 with neutral chroma 128; zeroed planes would not be black.
    EXPECT_EQ(nv12.planes[0][0], 16);
    EXPECT_EQ(nv12.planes[1][0], 128);
    const CameraFrame bgra = CameraFrame::allocate(CameraFrame::PixelFormat::bgra, 3, 2, 0);
    EXPECT_EQ(bgra.strides[0], 12);
    // Byte 11 is the alpha of the third and last pixel in the first row, so 0 means transparent.
    EXPECT_EQ(bgra.planes[0][11], 0);
    EXPECT_EQ(bgra.planes[1], nullptr);
}

}  // namespace
}  // namespace quillaro
