/*
 * Checks how BackgroundCompositor lays a person over a background, using synthetic frames and
 * hand-made masks in which 255 is person and 0 is background. Frames enter as NV12; results are
 * compared plane by plane where they must match the camera exactly, or read back as BGRA with a
 * small tolerance where colour conversion rounds. The compositor remembers its previous matte and
 * its loaded picture, so tests that need an unblended matte start from a new compositor, and the
 * tests of that memory call one compositor several times in a fixed order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "SegmentationFixtures.h"
#include "quillaro/engine/BackgroundCompositor.h"
#include "quillaro/engine/PictureConversion.h"

namespace quillaro {
namespace {

using testing::constantMask;
using testing::maskOf;
using testing::patternFrame;
using testing::solidFrame;

// Only the picture test reads this file, and it fails with a message when the file is not
// installed.
const char* messi = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";

CameraBackground colour(double r, double g, double b, double a) {
    return CameraBackground{CameraBackground::Colour{RGBA(r, g, b, a)}};
}

// The camera's NV12 frame of a picture, and a composite read back as BGRA.
CameraFrame nv12(const BgraImage& picture) { return toNv12(asCameraFrame(picture, 0)); }
BgraImage bgra(const CameraFrame& frame) {
    BgraImage out;
    readPicture(frame, out);
    return out;
}

// Compares the visible bytes of each row and skips any padding, so frames with different strides
// can still be equal. A chroma row is as many bytes long as the frame is wide, because half as
// many pairs take two bytes each.
bool samePlanes(const CameraFrame& a, const CameraFrame& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        if (!std::equal(a.planes[0] + y * a.strides[0], a.planes[0] + y * a.strides[0] + a.width,
                        b.planes[0] + y * b.strides[0]))
            return false;
    for (int y = 0; y < (a.height + 1) / 2; ++y)
        if (!std::equal(a.planes[1] + y * a.strides[1], a.planes[1] + y * a.strides[1] + a.width,
                        b.planes[1] + y * b.strides[1]))
            return false;
    return true;
}

TEST(BackgroundCompositor, PersonEverywhereShowsTheFrameOverEveryBackground) {
    CameraFrame frame = nv12(patternFrame(64, 36));
    // The last background names a file that does not exist: with the person everywhere, even a
    // failed picture must not touch a single byte.
    for (const CameraBackground& background :
         {CameraBackground{CameraBackground::Off{}}, CameraBackground{CameraBackground::Blur{}},
          colour(0.2, 0.4, 0.6, 1), CameraBackground{CameraBackground::Image{"/nonexistent.png"}}}) {
        // New for each background, so no matte from the round before is blended in.
        BackgroundCompositor compositor;
        CameraFrame out;
        compositor.compose(frame, constantMask(255), background, out);
        EXPECT_EQ(out.format, CameraFrame::PixelFormat::nv12);
        EXPECT_TRUE(samePlanes(out, frame)) << background.title();
    }
}

TEST(BackgroundCompositor, OffShowsTheFrameWhateverTheMask) {
    BackgroundCompositor compositor;
    CameraFrame frame = nv12(patternFrame(64, 36));
    CameraFrame out;
    // A mask of 0 would show nothing but background in any other mode, so an unchanged frame
    // proves the mask has no say here.
    compositor.compose(frame, constantMask(0), CameraBackground{CameraBackground::Off{}}, out);
    EXPECT_TRUE(samePlanes(out, frame));
}

TEST(BackgroundCompositor, ColourIsLaidOpaqueIgnoringItsAlpha) {
    BackgroundCompositor compositor;
    CameraFrame out;
    compositor.compose(nv12(patternFrame(64, 36)), constantMask(0), colour(1, 0.5, 0, 0.5), out);
    const BgraImage seen = bgra(out);
    for (std::size_t i = 0; i < seen.pixels->size(); i += 4) {
        // Bytes are blue, green, red, alpha. Had the alpha of 0.5 been applied, red would be
        // pulled away from 255 towards black or the pattern. The tolerance of 2 covers the trip
        // through NV12.
        ASSERT_NEAR((*seen.pixels)[i], 0, 2);
        ASSERT_NEAR((*seen.pixels)[i + 1], 128, 2);
        ASSERT_NEAR((*seen.pixels)[i + 2], 255, 2);
        ASSERT_EQ((*seen.pixels)[i + 3], 255);
    }
}

TEST(BackgroundCompositor, MatteIsTheMaskStretchedAndSoftened) {
    // Left half person: the edge lands mid-frame, softened over a few pixels only.
    GreyImage mask = maskOf(32, 18, [](int x, int) { return x < 16 ? 255 : 0; });
    const auto fitted = BackgroundCompositor::softened(mask, 640, 360);
    const GreyImage& matte = fitted.luma;
    ASSERT_EQ(matte.width, 640);
    ASSERT_EQ(matte.height, 360);
    ASSERT_EQ(fitted.chroma.width, 320);
    ASSERT_EQ(fitted.chroma.height, 180);
    EXPECT_EQ(fitted.chroma.at(100, 50), 255);
    EXPECT_EQ(fitted.chroma.at(200, 50), 0);
    EXPECT_EQ(matte.at(0, 100), 255);
    EXPECT_EQ(matte.at(300, 100), 255);
    EXPECT_EQ(matte.at(340, 100), 0);
    EXPECT_EQ(matte.at(639, 100), 0);
    EXPECT_NEAR(matte.at(320, 100), 128, 30);
    // The matte may only fall from left to right; a resize that overshoots at the edge would break
    // this.
    for (int x = 1; x < 640; ++x) {
        ASSERT_LE(matte.at(x, 200), matte.at(x - 1, 200));
    }
}

TEST(BackgroundCompositor, CutOutCarriesTheMatteAsPremultipliedAlpha) {
    const CameraFrame camera = nv12(patternFrame(640, 360));
    // The reference is the camera frame read back, not the original pattern, so losses from the
    // NV12 conversion do not count against cutOut.
    const BgraImage frame = bgra(camera);
    // Values differ from pixel to pixel and wrap past 255, which gives many partial alphas as well
    // as hard jumps.
    GreyImage mask = maskOf(32, 18, [](int x, int y) { return std::uint8_t((x * 8 + y * 3) % 256); });
    const auto fitted = BackgroundCompositor::softened(mask, 640, 360);
    const GreyImage& matte = fitted.luma;
    BgraImage out;
    BackgroundCompositor::cutOut(camera, fitted, out);
    for (int y = 0; y < 360; y += 7) {
        for (int x = 0; x < 640; x += 5) {
            const std::uint8_t* o = out.pixel(x, y);
            const std::uint8_t* f = frame.pixel(x, y);
            int a = matte.at(x, y);
            ASSERT_EQ(o[3], a);
            for (int c = 0; c < 3; ++c) {
                // A tolerance of 0.51 asks for rounding to the nearest value: a component of 200
                // under alpha 128 is 100.39 and must be stored as 100.
                ASSERT_NEAR(o[c], f[c] * a / 255.0, 0.51) << x << "," << y;
            }
        }
    }
}

TEST(BackgroundCompositor, SmoothingBlendsOneFrameBackUntilReset) {
    BackgroundCompositor compositor;
    EXPECT_EQ(compositor.matte(constantMask(255), 64, 36).luma.at(10, 10), 255);
    // 0.35 of the previous matte and 0.65 of the new one, in both planes.
    const auto blended = compositor.matte(constantMask(0), 64, 36);
    // 0.35 × 255 + 0.65 × 0 = 89.25.
    EXPECT_EQ(blended.luma.at(10, 10), 89);
    EXPECT_EQ(blended.chroma.at(5, 5), 89);
    // The blend reaches one frame back: the previous unblended matte was 0.
    EXPECT_EQ(compositor.matte(constantMask(255), 64, 36).luma.at(10, 10), 166);
    compositor.reset();
    // Without the reset, the 255 before it would leave 89 here.
    EXPECT_EQ(compositor.matte(constantMask(0), 64, 36).luma.at(10, 10), 0);
    // Another frame size is not blended with the old one.
    EXPECT_EQ(compositor.matte(constantMask(255), 32, 18).luma.at(10, 10), 255);
}

TEST(BackgroundCompositor, BlurSigmaFollowsTheFrameWidth) {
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
    CameraFrame composite;
    // The empty mask leaves only the blurred background to measure.
    compositor.compose(nv12(frame), maskOf(32, 18, [](int, int) { return 0; }),
                       CameraBackground{CameraBackground::Blur{}}, composite);
    const BgraImage out = bgra(composite);
    auto at = [&](int x) { return int(out.pixel(x, 540)[1]); };
    // One sigma into the dark side the blurred edge should be at about 40, and at about 215 on the
    // other side. The samples 200 pixels out are 3.75 sigmas away, where almost nothing of the
    // edge is left.
    EXPECT_NEAR(at(960 - 53), 0.1587 * 255, 12);
    EXPECT_NEAR(at(960), 127.5, 12);
    EXPECT_NEAR(at(960 + 53), 0.8413 * 255, 12);
    EXPECT_LE(at(960 - 200), 3);
    EXPECT_GE(at(960 + 200), 252);
    EXPECT_EQ(out.pixel(960, 540)[3], 255);
}

TEST(BackgroundCompositor, ThePersonIsMixedOverTheBackgroundByTheMatte) {
    // Background on the left, a slow ramp across the middle, the person on the right: rows with
    // spans of each.
    const GreyImage mask = maskOf(32, 18, [](int x, int) { return std::uint8_t(std::clamp((x - 10) * 24, 0, 255)); });
    const CameraFrame frame = nv12(patternFrame(640, 360));
    CameraFrame background;
    // With an empty mask the compositor yields its background alone, in the same NV12 values it
    // mixes with, so the expected result needs no colour conversion of its own. Each compose gets
    // a new compositor to keep smoothing out.
    BackgroundCompositor().compose(frame, constantMask(0), colour(0.2, 0.6, 0.9, 1), background);
    CameraFrame out;
    BackgroundCompositor().compose(frame, mask, colour(0.2, 0.6, 0.9, 1), out);
    const auto matte = BackgroundCompositor::softened(mask, 640, 360);
    // Rounded integer mixing: person 200 over background 100 at matte 128 gives 38427 / 255 = 150.
    auto mixed = [](int f, int b, int m) { return (f * m + b * (255 - m) + 127) / 255; };
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int i = y * frame.strides[0] + x;
            ASSERT_NEAR(out.planes[0][i], mixed(frame.planes[0][i], background.planes[0][i], matte.luma.at(x, y)), 1)
                << x << "," << y;
        }
    }
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int i = y * frame.strides[1] + x;
            // Here x counts bytes, and Cb and Cr of a pair share one chroma matte pixel, hence x /
            // 2.
            ASSERT_NEAR(out.planes[1][i], mixed(frame.planes[1][i], background.planes[1][i], matte.chroma.at(x / 2, y)), 1)
                << x << "," << y;
        }
    }
}

// Luma, Cb and Cr each alternating between two values from one pixel to the next, in a checker.
CameraFrame checkerFrame(int width, int height) {
    CameraFrame frame = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.mutablePlane(0)[y * frame.strides[0] + x] = (x + y) % 2 ? 200 : 40;
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            std::uint8_t* uv = frame.mutablePlane(1) + y * frame.strides[1] + x * 2;
            uv[0] = (x + y) % 2 ? 90 : 150;
            uv[1] = (x + y) % 2 ? 180 : 100;
        }
    }
    return frame;
}

TEST(BackgroundCompositor, TheSmallPictureAveragesBothPlanesOfTheFrame) {
    // Each two-by-two block averages to luma 120, Cb 120 and Cr 140, so every small picture is
    // that colour throughout; picking pixels or mixing Cb with Cr would show.
    CameraFrame even = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, 2, 2, 0);
    std::fill_n(even.mutablePlane(0), 2, 120);
    std::fill_n(even.mutablePlane(0) + even.strides[0], 2, 120);
    even.mutablePlane(1)[0] = 120;
    even.mutablePlane(1)[1] = 140;
    const BgraImage colour = bgra(even);
    const std::uint8_t* expected = colour.pixel(0, 0);
    struct Case {
        int width, height, smallWidth, smallHeight;
    };
    // The ratios are 2, 4, 2.5 and 7.5, covering plain halvings as well as sizes that halving
    // alone does not reach. The height of 9 is odd: its chroma has 5 rows, made from 18.
    for (const Case c : {Case{64, 36, 32, 18}, Case{64, 36, 16, 9}, Case{640, 360, 256, 144}, Case{1920, 1080, 256, 144}}) {
        BgraImage small;
        readPicture(checkerFrame(c.width, c.height), c.smallWidth, c.smallHeight, small);
        ASSERT_EQ(small.width, c.smallWidth);
        ASSERT_EQ(small.height, c.smallHeight);
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
                ASSERT_TRUE(std::equal(expected, expected + 4, small.pixel(x, y)))
                    << c.width << " to " << c.smallWidth << " at " << x << "," << y;
    }
}

TEST(BackgroundCompositor, PictureFillsTheFrameCentredAndStaysCachedWhenDeleted) {
    auto original = readBgraImage(messi);
    ASSERT_TRUE(original) << "opencv-doc is missing";
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    std::filesystem::path folder = std::filesystem::path(scratch ? scratch : ::testing::TempDir()) /
                                   "compositor-picture";
    std::filesystem::create_directories(folder);
    std::filesystem::path picture = folder / "background.jpg";
    // Works on a copy, because the test deletes the picture further down.
    std::filesystem::copy_file(messi, picture, std::filesystem::copy_options::overwrite_existing);

    BackgroundCompositor compositor;
    CameraBackground background{CameraBackground::Image{picture.string()}};
    // 548×342 into 640×360: scaled by 640/548 so it covers the width; the height is cropped.
    CameraFrame composite;
    compositor.compose(nv12(patternFrame(640, 360)), constantMask(0), background, composite);
    const BgraImage out = bgra(composite);
    auto close = [](const std::uint8_t* a, const std::uint8_t* b) {
        // The three differences together must stay under 30, which leaves room for resampling and
        // the NV12 round trip.
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 30;
    };
    EXPECT_TRUE(close(out.pixel(320, 180), original->pixel(274, 171)));
    EXPECT_TRUE(close(out.pixel(0, 180), original->pixel(0, 171)));
    // At 640 / 548 the height becomes about 399, so some 20 rows are cut from the top, or about 17
    // rows of the original; frame row 0 therefore shows original row 16. No columns are cut, which
    // is why column 0 matched column 0 above.
    EXPECT_TRUE(close(out.pixel(320, 0), original->pixel(274, 16)));
    EXPECT_EQ(compositor.pictureLoads(), 1);

    std::filesystem::remove(picture);
    CameraFrame composed;
    // The file is gone and the frame has another size, so the picture must be fitted again from
    // what is kept in memory. The load count staying at 1 confirms that no second read was tried.
    compositor.compose(nv12(patternFrame(320, 180)), constantMask(0), background, composed);
    const BgraImage again = bgra(composed);
    EXPECT_TRUE(close(again.pixel(160, 90), original->pixel(274, 171)));
    EXPECT_EQ(compositor.pictureLoads(), 1);
}

TEST(BackgroundCompositor, MissingPictureIsBlackAndRetriedEveryFrame) {
    BackgroundCompositor compositor;
    CameraBackground background{CameraBackground::Image{"/nonexistent/background.png"}};
    for (int frame = 1; frame <= 3; ++frame) {
        CameraFrame composite;
        compositor.compose(nv12(patternFrame(64, 36)), constantMask(0), background, composite);
        // The counter includes failed attempts, and one more for each frame shows that a failure
        // is not cached.
        EXPECT_EQ(compositor.pictureLoads(), frame);
        const BgraImage out = bgra(composite);
        const std::uint8_t* p = out.pixel(30, 20);
        // The sum can be compared exactly, since video black converts to 0 in all three
        // components.
        EXPECT_EQ(p[0] + p[1] + p[2], 0);
        EXPECT_EQ(p[3], 255);
    }
}

}  // namespace
}  // namespace quillaro
