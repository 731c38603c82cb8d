/*
 * Checks how a camera frame, a person mask and a chosen background become one picture. The mask is
 * stretched and softened into a matte, the matte is blended with that of the frame before, and the
 * result decides per pixel how much of the frame covers the background. Constant masks isolate one
 * side: 255 shows only the frame, 0 only the background. A compositor keeps the previous matte and
 * the loaded picture between calls, so tests that need a clean start make a new one or reset it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "SegmentationFixtures.h"
#include "quillaro/engine/BackgroundCompositor.h"

namespace quillaro {
namespace {

using testing::constantMask;
using testing::maskOf;
using testing::patternFrame;
using testing::solidFrame;

const char* messi = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";

// Components run from 0 to 1, in the order red, green, blue, alpha.
CameraBackground colour(double r, double g, double b, double a) {
    return CameraBackground{CameraBackground::Colour{RGBA(r, g, b, a)}};
}

// The size is compared too, since 64 by 36 and 36 by 64 hold the same number of bytes. The pixels
// are compared by content, not by where they are stored.
bool samePixels(const BgraImage& a, const BgraImage& b) {
    return a.width == b.width && a.height == b.height && *a.pixels == *b.pixels;
}

TEST(BackgroundCompositor, PersonEverywhereShowsTheFrameOverEveryBackground) {
    BgraImage frame = patternFrame(64, 36);
    for (const CameraBackground& background :
         {CameraBackground{CameraBackground::Off{}}, CameraBackground{CameraBackground::Blur{}},
          colour(0.2, 0.4, 0.6, 1), CameraBackground{CameraBackground::Image{"/nonexistent.png"}}}) {
        // A new compositor for each background, so no matte from the round before is blended in.
        BackgroundCompositor compositor;
        BgraImage out;
        compositor.compose(frame, constantMask(255), background, out);
        EXPECT_TRUE(samePixels(out, frame)) << background.title();
    }
}

TEST(BackgroundCompositor, OffShowsTheFrameWhateverTheMask) {
    BackgroundCompositor compositor;
    BgraImage frame = patternFrame(64, 36);
    BgraImage out;
    // A mask of 0 would leave only the background, but with the background off the frame has to
    // come through unchanged.
    compositor.compose(frame, constantMask(0), CameraBackground{CameraBackground::Off{}}, out);
    EXPECT_TRUE(samePixels(out, frame));
}

TEST(BackgroundCompositor, ColourIsLaidOpaqueIgnoringItsAlpha) {
    BackgroundCompositor compositor;
    BgraImage out;
    compositor.compose(patternFrame(64, 36), constantMask(0), colour(1, 0.5, 0, 0.5), out);
    // Pixels are four bytes in the order blue, green, red, alpha. Red 1, green 0.5 and blue 0
    // therefore read 0, 128, 255, with 0.5 * 255 = 127.5 rounded up; the alpha is 255 and not the
    // 0.5 passed in.
    for (std::size_t i = 0; i < out.pixels->size(); i += 4) {
        ASSERT_EQ((*out.pixels)[i], 0);
        ASSERT_EQ((*out.pixels)[i + 1], 128);
        ASSERT_EQ((*out.pixels)[i + 2], 255);
        ASSERT_EQ((*out.pixels)[i + 3], 255);
    }
}

TEST(BackgroundCompositor, MatteIsTheMaskStretchedAndSoftened) {
    // Left half person: the edge lands mid-frame, softened over a few pixels only.
    GreyImage mask = maskOf(32, 18, [](int x, int) { return x < 16 ? 255 : 0; });
    // One mask cell becomes 640 / 32 = 20 pixels, so the edge before column 16 lands at x = 320.
    // At 300 and 340, one cell away on either side, the matte must already be fully 255 or 0.
    GreyImage matte = BackgroundCompositor::softened(mask, 640, 360);
    ASSERT_EQ(matte.width, 640);
    ASSERT_EQ(matte.height, 360);
    EXPECT_EQ(matte.at(0, 100), 255);
    EXPECT_EQ(matte.at(300, 100), 255);
    EXPECT_EQ(matte.at(340, 100), 0);
    EXPECT_EQ(matte.at(639, 100), 0);
    EXPECT_NEAR(matte.at(320, 100), 128, 30);
    // The matte may only fall from left to right; a stretch that overshoots at the edge would show
    // up as a rise.
    for (int x = 1; x < 640; ++x) {
        ASSERT_LE(matte.at(x, 200), matte.at(x - 1, 200));
    }
}

TEST(BackgroundCompositor, CutOutCarriesTheMatteAsPremultipliedAlpha) {
    BgraImage frame = patternFrame(640, 360);
    // A slanted ramp gives many different alpha values. It wraps at 256: the last cell, 31 * 8 +
    // 17 * 3 = 299, becomes 43.
    GreyImage mask = maskOf(32, 18, [](int x, int y) { return std::uint8_t((x * 8 + y * 3) % 256); });
    GreyImage matte = BackgroundCompositor::softened(mask, 640, 360);
    BgraImage out;
    BackgroundCompositor::cutOut(frame, matte, out);
    for (int y = 0; y < 360; y += 7) {
        for (int x = 0; x < 640; x += 5) {
            const std::uint8_t* o = out.pixel(x, y);
            const std::uint8_t* f = frame.pixel(x, y);
            int a = matte.at(x, y);
            ASSERT_EQ(o[3], a);
            for (int c = 0; c < 3; ++c) {
                // The colour is already multiplied by the alpha and rounded to a whole number: 200
                // under alpha 128 is 100.39 and may be stored as 100. Hence a tolerance of just
                // over a half.
                ASSERT_NEAR(o[c], f[c] * a / 255.0, 0.51) << x << "," << y;
            }
        }
    }
}

// Each call to matte() also stores its result for the next, so the order of these calls is part of
// the test. 0.35 * 255 gives 89 and 0.65 * 255 gives 166; had the third call blended with the
// already blended 89, it would give 197.
TEST(BackgroundCompositor, SmoothingBlendsOneFrameBackUntilReset) {
    BackgroundCompositor compositor;
    EXPECT_EQ(compositor.matte(constantMask(255), 64, 36).at(10, 10), 255);
    // 0.35 of the previous matte and 0.65 of the new one.
    EXPECT_EQ(compositor.matte(constantMask(0), 64, 36).at(10, 10), 89);
    // The blend reaches one frame back: the previous unblended matte was 0.
    EXPECT_EQ(compositor.matte(constantMask(255), 64, 36).at(10, 10), 166);
    // Without the reset the 255 before it would still count and the next matte would be 89.
    compositor.reset();
    EXPECT_EQ(compositor.matte(constantMask(0), 64, 36).at(10, 10), 0);
    // Another frame size is not blended with the old one.
    EXPECT_EQ(compositor.matte(constantMask(255), 32, 18).at(10, 10), 255);
}

TEST(BackgroundCompositor, BlurSigmaFollowsTheFrameWidth) {
    // 1920 / 53.33 is 36, so at this width sigma is one thirty-sixth of the frame.
    EXPECT_NEAR(BackgroundCompositor::blurSigma(1920), 53.33, 0.01);
    // A black-and-white edge blurred with that sigma: Φ(±1) one sigma either side of it.
    BgraImage frame = BgraImage::make(1920, 1080);
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            std::uint8_t v = x < 960 ? 0 : 255;
            std::uint8_t* p = frame.data() + (std::size_t(y) * 1920 + x) * 4;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    BackgroundCompositor compositor;
    BgraImage out;
    // With nobody in the mask the output is the blurred background alone.
    compositor.compose(frame, maskOf(32, 18, [](int, int) { return 0; }),
                       CameraBackground{CameraBackground::Blur{}}, out);
    // Reads green in the middle row, far from the top and bottom borders. The picture is grey, so
    // one channel is enough.
    auto at = [&](int x) { return int(out.pixel(x, 540)[1]); };
    // 53 pixels is about one sigma, where 0.1587 * 255 is about 40 on the dark side and 0.8413 *
    // 255 about 215 on the light one.
    EXPECT_NEAR(at(960 - 53), 0.1587 * 255, 12);
    EXPECT_NEAR(at(960), 127.5, 12);
    EXPECT_NEAR(at(960 + 53), 0.8413 * 255, 12);
    // 200 pixels is 3.75 sigma, where next to nothing of the other side is left.
    EXPECT_LE(at(960 - 200), 3);
    EXPECT_GE(at(960 + 200), 252);
    EXPECT_EQ(out.pixel(960, 540)[3], 255);
}

TEST(BackgroundCompositor, PictureFillsTheFrameCentredAndStaysCachedWhenDeleted) {
    auto original = readBgraImage(messi);
    ASSERT_TRUE(original) << "opencv-doc is missing";
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    std::filesystem::path folder = std::filesystem::path(scratch ? scratch : ::testing::TempDir()) /
                                   "compositor-picture";
    std::filesystem::create_directories(folder);
    std::filesystem::path picture = folder / "background.jpg";
    // A copy is used because the test deletes the picture later. The folder may remain from an
    // earlier run, so an old copy is overwritten.
    std::filesystem::copy_file(messi, picture, std::filesystem::copy_options::overwrite_existing);

    BackgroundCompositor compositor;
    CameraBackground background{CameraBackground::Image{picture.string()}};
    // 548×342 into 640×360: scaled by 640/548 so it covers the width; the height is cropped.
    BgraImage out;
    compositor.compose(patternFrame(640, 360), constantMask(0), background, out);
    // Sums the differences of blue, green and red; the slack covers scaling between pixels.
    auto close = [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 30;
    };
    // The scaled height is 342 * 640 / 548 = 399, so about 20 rows go at the top and as many at
    // the bottom. The frame's centre is the picture's centre (274, 171), and frame row 0 is
    // picture row 20 / 1.168, about 17.
    EXPECT_TRUE(close(out.pixel(320, 180), original->pixel(274, 171)));
    EXPECT_TRUE(close(out.pixel(0, 180), original->pixel(0, 171)));
    EXPECT_TRUE(close(out.pixel(320, 0), original->pixel(274, 16)));
    EXPECT_EQ(compositor.pictureLoads(), 1);

    std::filesystem::remove(picture);
    BgraImage again;
    // A new frame size needs a new scaling, but the file is gone: it has to come from the picture
    // held in memory, and the load count stays at 1.
    compositor.compose(patternFrame(320, 180), constantMask(0), background, again);
    EXPECT_TRUE(close(again.pixel(160, 90), original->pixel(274, 171)));
    EXPECT_EQ(compositor.pictureLoads(), 1);
}

TEST(BackgroundCompositor, MissingPictureIsBlackAndRetriedEveryFrame) {
    BackgroundCompositor compositor;
    CameraBackground background{CameraBackground::Image{"/nonexistent/background.png"}};
    for (int frame = 1; frame <= 3; ++frame) {
        BgraImage out;
        compositor.compose(patternFrame(64, 36), constantMask(0), background, out);
        // The count includes failed loads. A failure is not remembered, so each frame tries the
        // file again.
        EXPECT_EQ(compositor.pictureLoads(), frame);
        const std::uint8_t* p = out.pixel(30, 20);
        EXPECT_EQ(p[0] + p[1] + p[2], 0);
        EXPECT_EQ(p[3], 255);
    }
}

}  // namespace
}  // namespace quillaro
