/*
 * Pins down how a landscape (16:9) or portrait (9:16) picture is cut from a camera sensor and
 * shown in a preview pane. The crop size comes first, then the leftover room, then a pan offset
 * from -1 to 1 that places the crop within that room. The preview layout applies the same crop in
 * pane points, adding mirroring and pointer drags, so the two sets of expected numbers must change
 * together. The lens marker is separate: a point in fractions from 0 to 1 with its own clamping.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/FramePreviewLayout.h"
#include "quillaro/core/LensMarker.h"

namespace quillaro {
namespace {

// Compares the top-left corner and the size, not the far edges. The default tolerance only absorbs
// floating-point noise; pass a wider one when the expected numbers are rounded by hand.
void expectRect(const Rect& r, double x, double y, double w, double h, double tolerance = 1e-9) {
    EXPECT_NEAR(r.minX(), x, tolerance);
    EXPECT_NEAR(r.minY(), y, tolerance);
    EXPECT_NEAR(r.width(), w, tolerance);
    EXPECT_NEAR(r.height(), h, tolerance);
}

TEST(CameraFraming, Cases) {
    EXPECT_EQ(allCases<CameraFraming>().size(), 2u);
    EXPECT_EQ(rawValue(CameraFraming::landscape), "landscape");
    EXPECT_EQ(fromRawValue<CameraFraming>("portrait"), CameraFraming::portrait);
    // Raw values are case-sensitive: the displayed title "Portrait" does not parse back into a
    // framing.
    EXPECT_FALSE(fromRawValue<CameraFraming>("Portrait"));
    EXPECT_EQ(title(CameraFraming::portrait), "Portrait");
    EXPECT_EQ(ratio(CameraFraming::landscape), 1.7777777777777777);
    EXPECT_EQ(ratio(CameraFraming::portrait), 0.5625);
    EXPECT_TRUE(isPortrait(CameraFraming::portrait));
    EXPECT_FALSE(isPortrait(CameraFraming::landscape));
}

// The crop is the largest area of the wanted ratio with even sides, and the room is sensor minus
// crop. Portrait from 1920x1080 wants 1080 * 0.5625 = 607.5, which becomes 608 and leaves 1312.
// From 1280x720 it wants 405, which becomes 406. A sensor with a zero or negative side comes back
// unchanged with no room, and a side of 1 stays 1 because the next lower even number would be 0.
TEST(FrameSize, Crops) {
    const struct {
        Size sensor;
        CameraFraming framing;
        Size crop;
        Size room;
    } cases[] = {
        {{1920, 1080}, CameraFraming::landscape, {1920, 1080}, {0, 0}},
        {{1920, 1080}, CameraFraming::portrait, {608, 1080}, {1312, 0}},
        {{4032, 3024}, CameraFraming::landscape, {4032, 2268}, {0, 756}},
        {{1280, 720}, CameraFraming::portrait, {406, 720}, {874, 0}},
        {{0, 1080}, CameraFraming::landscape, {0, 1080}, {0, 0}},
        {{-4, 10}, CameraFraming::landscape, {-4, 10}, {0, 0}},
        // Odd sides never round up past the sensor.
        {{1921, 1081}, CameraFraming::landscape, {1920, 1080}, {1, 1}},
        {{1, 1}, CameraFraming::landscape, {1, 1}, {0, 0}},
        {{607, 1079}, CameraFraming::portrait, {606, 1078}, {1, 1}},
        {{1279, 721}, CameraFraming::landscape, {1278, 720}, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameSize::cropping(c.sensor, c.framing), c.crop) << c.sensor.width << "x" << c.sensor.height;
        EXPECT_EQ(FrameSize::room(c.sensor, c.framing), c.room) << c.sensor.width << "x" << c.sensor.height;
    }
}

// The steps of 3 and 5 start from 1, so the sweep mixes odd and even sides. The corner offsets
// push the crop against the sensor's edges, where a side rounded up by one pixel would stick out.
TEST(FrameSize, CropRectangleStaysInsideTheSensorAtOddSizes) {
    const FrameOffset corners[] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}, {0, 0}, {0.3, -0.7}};
    for (double w = 1; w <= 301; w += 3) {
        for (double h = 1; h <= 301; h += 5) {
            for (auto framing : allCases<CameraFraming>()) {
                for (const auto& offset : corners) {
                    const Rect r = FrameSize::rect(Size{w, h}, framing, offset);
                    EXPECT_GE(r.minX(), 0);
                    EXPECT_GE(r.minY(), 0);
                    EXPECT_LE(r.maxX(), w) << w << "x" << h;
                    EXPECT_LE(r.maxY(), h) << w << "x" << h;
                }
            }
        }
    }
}

// The offset maps -1 to 1 onto the room, so the crop starts at (offset + 1) / 2 * room. With 1312
// of room that gives 0, 656 and 1312. On the 1920x1440 sensor the room is vertical, 1440 - 1080 =
// 360.
TEST(FrameSize, CropRectanglesFollowTheOffset) {
    const Size hd{1920, 1080};
    expectRect(FrameSize::rect(hd, CameraFraming::portrait, FrameOffset(-1, 0)), 0, 0, 608, 1080);
    expectRect(FrameSize::rect(hd, CameraFraming::portrait, FrameOffset(0, 0)), 656, 0, 608, 1080);
    expectRect(FrameSize::rect(hd, CameraFraming::portrait, FrameOffset(1, 0)), 1312, 0, 608, 1080);
    const Size tall{1920, 1440};
    expectRect(FrameSize::rect(tall, CameraFraming::landscape, FrameOffset(0, -1)), 0, 0, 1920, 1080);
    expectRect(FrameSize::rect(tall, CameraFraming::landscape, FrameOffset(0, 1)), 0, 360, 1920, 1080);
}

TEST(FrameOffset, ClampsAndMoves) {
    EXPECT_EQ(FrameOffset(2, -3), FrameOffset(1, -1));
    // NaN would pass through ordinary comparisons, so it is turned into the centre, 0, while the
    // other axis keeps its value.
    EXPECT_EQ(FrameOffset(NAN, 0.5), FrameOffset(0, 0.5));
    EXPECT_EQ(FrameOffset(0.75, 0).moved(0.5, 0.5), FrameOffset(1, 0.5));
    EXPECT_EQ(FrameOffset(0.5, 0).moved(INFINITY, -INFINITY), FrameOffset(1, -1));
    // A NaN move makes the sum NaN, so the axis goes to the centre and its earlier 0.5 is lost.
    EXPECT_EQ(FrameOffset(0.5, 0).moved(NAN, 0), FrameOffset(0, 0));
    EXPECT_TRUE(FrameOffset::centred().isCentred());
    EXPECT_FALSE(FrameOffset(0, 0.001).isCentred());
}

TEST(LensMarker, ClampsAndMoves) {
    EXPECT_EQ(LensMarker(1.2, -0.1), LensMarker(1, 0));
    // The marker's range is 0 to 1, so a NaN x falls back to the middle at 0.5, not to 0 as in a
    // frame offset.
    EXPECT_EQ(LensMarker(NAN, 0.2), LensMarker(0.5, 0.2));
    EXPECT_EQ(LensMarker::defaultMarker(), LensMarker(0.5, 0.32));
    EXPECT_TRUE(LensMarker(0.5, 0.32).isDefault());
    EXPECT_FALSE(LensMarker(0.5, 0.33).isDefault());
    // The last two arguments are the size that the drag is measured against. Here y moves by 20 /
    // 100 = 0.2, while the zero width leaves x alone instead of dividing by it. The next line does
    // the same for a negative height.
    EXPECT_EQ(LensMarker(0.25, 0.5).offset(10, 20, 0, 100), LensMarker(0.25, 0.7));
    EXPECT_EQ(LensMarker(0.25, 0.5).offset(50, 20, 100, -1), LensMarker(0.75, 0.5));
    EXPECT_EQ(LensMarker(0.9, 0.1).offset(500, -500, 100, 100), LensMarker(1, 0));
}

// A 400 point wide window at 16:9 is 225 high, and centring it in 300 leaves 37.5 above. The crop
// is the whole sensor, so picture and window coincide and there is nothing to pan.
TEST(FramePreviewLayout, LandscapeFillsTheWindow) {
    const FramePreviewLayout layout({1920, 1080}, CameraFraming::landscape, FrameOffset(), {400, 300}, false);
    expectRect(layout.window, 0, 37.5, 400, 225);
    EXPECT_EQ(layout.picture, layout.window);
    EXPECT_EQ(layout.room, (Size{0, 0}));
    EXPECT_FALSE(layout.canPan());
    EXPECT_EQ(layout.pane, (Size{400, 300}));
}

TEST(FramePreviewLayout, PortraitShowsTheWholeSensorBehindTheWindow) {
    const FramePreviewLayout layout({1920, 1080}, CameraFraming::portrait, FrameOffset(), {400, 300}, false);
    expectRect(layout.window, 115.625, 0, 168.75, 300);
    // The window is 300 * 0.5625 = 168.75 wide and shows 608 sensor pixels, which fixes the scale
    // for both axes. The centred crop starts at pixel 656, so the picture begins that far left of
    // the window. Its height is 299.753 and not 300 because the crop was rounded up from 607.5 to
    // 608.
    const double scale = 168.75 / 608;
    expectRect(layout.picture, 115.625 - 656 * scale, 0, 1920 * scale, 1080 * scale);
    expectRect(layout.picture, -66.447, 0, 532.895, 299.753, 1e-3);
    EXPECT_NEAR(layout.room.width, 364.145, 1e-3);
    EXPECT_EQ(layout.room.height, 0);
    EXPECT_TRUE(layout.canPan());

    const FramePreviewLayout left({1920, 1080}, CameraFraming::portrait, FrameOffset(-1, 0), {400, 300}, false);
    EXPECT_NEAR(left.picture.minX(), 115.625, 1e-9);
    // Mirroring flips the picture inside the window, so the sensor's left end now lies on the
    // right: 115.625 - 364.145 = -248.520.
    const FramePreviewLayout mirrored({1920, 1080}, CameraFraming::portrait, FrameOffset(-1, 0), {400, 300}, true);
    EXPECT_NEAR(mirrored.picture.minX(), -248.520, 1e-3);
    EXPECT_TRUE(mirrored.mirrored);
}

TEST(FramePreviewLayout, EmptySensorOrPane) {
    // With no sensor size there is no scale to derive, so the picture falls back to the window.
    const FramePreviewLayout noSensor({0, 0}, CameraFraming::portrait, FrameOffset(), {400, 300}, false);
    EXPECT_EQ(noSensor.picture, noSensor.window);
    EXPECT_EQ(noSensor.room, (Size{0, 0}));
    const FramePreviewLayout noPane({1920, 1080}, CameraFraming::landscape, FrameOffset(), {0, 0}, false);
    expectRect(noPane.window, 0, 0, 0, 0);
    expectRect(noPane.picture, 0, 0, 0, 0);
    EXPECT_FALSE(noPane.canPan());
}

TEST(FramePreviewLayout, DraggingFollowsThePointer) {
    const FramePreviewLayout layout({1920, 1080}, CameraFraming::portrait, FrameOffset(), {400, 300}, false);
    const FrameOffset right = layout.offset(FrameOffset(), Size{10, 25});
    // The room spans two offset units, so a drag of 10 points changes the offset by 2 * 10 /
    // 364.145. It is negative because pulling the picture right uncovers more of its left side;
    // mirroring reverses the sign.
    EXPECT_NEAR(right.x, -20 / layout.room.width, 1e-12);
    EXPECT_EQ(right.y, 0);  // no room downwards
    const FramePreviewLayout mirrored({1920, 1080}, CameraFraming::portrait, FrameOffset(), {400, 300}, true);
    EXPECT_NEAR(mirrored.offset(FrameOffset(), Size{10, 0}).x, 20 / layout.room.width, 1e-12);

    // Dragged by 10 points, the picture's left edge moves 10 points.
    const FramePreviewLayout moved({1920, 1080}, CameraFraming::portrait, right, {400, 300}, false);
    EXPECT_NEAR(moved.picture.minX() - layout.picture.minX(), 10, 1e-9);

    const FramePreviewLayout tall({1920, 1440}, CameraFraming::landscape, FrameOffset(), {400, 300}, false);
    EXPECT_LT(tall.offset(FrameOffset(), Size{0, 10}).y, 0);
    // An axis without room keeps the offset it had, so 0.5 survives a sideways drag.
    EXPECT_EQ(tall.offset(FrameOffset(0.5, 0), Size{30, 0}).x, 0.5);
    EXPECT_EQ(tall.offset(FrameOffset(), Size{0, -1e6}).y, 1);
}

TEST(FramePreviewLayout, LayerPictureCountsFromTheBottom) {
    FramePreviewLayout layout({0, 0}, CameraFraming::landscape, FrameOffset(), {0, 0}, false);
    // The picture is set by hand, so only the flip is under test: in a pane 300 high the new y is
    // 300 - 20 - 50 = 230.
    layout.picture = Rect(10, 20, 100, 50);
    EXPECT_EQ(layout.layerPicture(300), Rect(10, 230, 100, 50));
}

}  // namespace
}  // namespace quillaro
