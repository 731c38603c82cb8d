// The stage's geometry and rules on the 400 × 300 stage: where the frame and the picture lie,
// how a drag moves the frame (with the mirror's sign), when the picture can be dragged, what the
// stage says when the camera can't be shown; the lens marker's drag; the background's choices.

#include <gtest/gtest.h>

#include "quillaro/camera/BackgroundControl.h"
#include "quillaro/camera/CameraStageRules.h"
#include "quillaro/core/LensMarker.h"

namespace quillaro {
namespace {

// The stage is 4:3, so a 4:3 picture covers it exactly, while a 16:9 frame as wide as the stage is
// 400 × 9 / 16 = 225 high and leaves 75 over. The expected numbers below rest on these
// proportions.
const Size stage{400, 300};
// The camera's permission is expressed in the microphone's access type, so both kinds of capture
// share the same four answers.
const auto granted = MicrophoneAccess::authorized;

FramePreviewLayout layout(Size sensor, bool mirrored = true, FrameOffset offset = {}) {
    return FramePreviewLayout(sensor, CameraFraming::landscape, offset, stage, mirrored);
}

TEST(CameraStageGeometry, The4By3PictureOnThe400By300Stage) {
    // 1920 × 1440 scaled to 400 wide is 300 high. The 225 high frame is centred at (300 - 225) / 2
    // = 37.5, and the room is what the picture has beyond the frame: nothing across, 300 - 225 =
    // 75 down.
    const auto l = layout({1920, 1440});
    EXPECT_EQ(l.window, Rect(0, 37.5, 400, 225));
    EXPECT_EQ(l.picture, Rect(0, 0, 400, 300));
    EXPECT_EQ(l.room, (Size{0, 75}));
    // Down by half the room: the frame meets the picture's top, and the picture has moved down.
    const FrameOffset top = l.offset({}, Size{0, 37.5});
    // Offsets run from -1 to 1 with 0 at the centre, so a drag counts against half the room: 37.5
    // / (75 / 2) = 1. It is negative because a picture pulled down leaves the frame nearer the
    // picture's top.
    EXPECT_EQ(top, FrameOffset(0, -1));
    const auto moved = layout({1920, 1440}, true, top);
    // Feeding the offset back into a new layout closes the circle: the picture goes from 0 to
    // 37.5, just as far as the drag, so it stays under the pointer while the frame stands still.
    EXPECT_EQ(moved.picture.minY(), 37.5);
    EXPECT_EQ(moved.picture.minY(), moved.window.minY());
    // Further down stays at the edge; a sideways drag leaves x alone.
    EXPECT_EQ(l.offset({}, Size{0, 120}), FrameOffset(0, -1));
    // The room across is 0 here, so x can't be had by dividing the drag by it and has to stay at
    // 0.
    EXPECT_EQ(l.offset({}, Size{80, 0}), FrameOffset(0, 0));
}

TEST(CameraStageGeometry, TheMirrorDecidesWhichWayADragMovesTheFrame) {
    const auto portrait = [](bool mirrored) {
        return FramePreviewLayout({1920, 1080}, CameraFraming::portrait, {}, stage, mirrored);
    };
    // A portrait frame cut from a 16:9 picture leaves room at the sides. Without that room both
    // drags would give 0 and the signs below would say nothing, so the test ends here if it is
    // missing.
    ASSERT_GT(portrait(true).room.width, 1);
    // The same drag to the right gives opposite signs, because x is counted along the unmirrored
    // picture: mirrored, what lies to the left on the stage has the greater x.
    EXPECT_GT(portrait(true).offset({}, Size{10, 0}).x, 0);
    EXPECT_LT(portrait(false).offset({}, Size{10, 0}).x, 0);
}

TEST(CameraStageGeometry, WithoutAResolutionThePictureIsTheFrame) {
    // With a sensor size of zero there are no proportions to scale by, so the picture falls back
    // to the frame. That leaves no room, which alone forbids the drag below: access is granted and
    // nothing is recording.
    const auto l = layout({0, 0});
    EXPECT_EQ(l.picture, l.window);
    EXPECT_FALSE(CameraStageRules::canDrag(l, false, granted, std::nullopt));
}

TEST(CameraStageDrag, OnlyWithRoomWhileNotRecordingAndTheCameraShows) {
    const auto room = layout({1920, 1440});
    // A 16:9 picture fills the landscape frame exactly, 400 × 225 on both sides, so there is
    // nowhere to move it.
    const auto none = layout({1920, 1080});
    // The first row meets every condition and each later row spoils just one, so a failing row
    // points to the condition that broke.
    const struct {
        const char* name;
        FramePreviewLayout layout;
        bool recording;
        MicrophoneAccess access;
        std::optional<std::string> failure;
        bool canDrag;
    } cases[] = {
        {"4:3 picture", room, false, granted, std::nullopt, true},
        {"16:9 picture", none, false, granted, std::nullopt, false},
        {"recording", room, true, granted, std::nullopt, false},
        {"undecided", room, false, MicrophoneAccess::notDetermined, std::nullopt, false},
        {"denied", room, false, MicrophoneAccess::denied, std::nullopt, false},
        {"failed", room, false, granted, std::string("Camera in use"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CameraStageRules::canDrag(c.layout, c.recording, c.access, c.failure), c.canDrag) << c.name;
        // The tooltip is asked with the expected answer rather than the one just computed, so a
        // wrong canDrag doesn't also fail this check.
        EXPECT_EQ(CameraStageRules::tooltip(c.canDrag),
                  c.canDrag ? "Drag the picture to move the frame. Double-click to centre it." : "")
            << c.name;
    }
}

TEST(CameraStageUnavailable, TheSummaryOrTheFailureAndTurnOnOnlyWhileUndecided) {
    // No state at all means that the camera can be shown. In the states below the flag is true
    // only for the undecided access, the one case where asking can still help.
    EXPECT_EQ(CameraStageRules::unavailable(granted, std::nullopt), std::nullopt);
    EXPECT_EQ(CameraStageRules::unavailable(MicrophoneAccess::notDetermined, std::nullopt),
              (CameraUnavailableState{"Quillaro needs the camera to show a preview", true}));
    EXPECT_EQ(CameraStageRules::unavailable(MicrophoneAccess::denied, std::nullopt),
              (CameraUnavailableState{"Camera access is turned off for Quillaro", false}));
    EXPECT_EQ(CameraStageRules::unavailable(MicrophoneAccess::restricted, std::nullopt),
              (CameraUnavailableState{"Camera access is blocked by a system policy", false}));
    // With access granted, a failure is shown in its own words and without the offer to turn the
    // camera on.
    EXPECT_EQ(CameraStageRules::unavailable(granted, std::string("No camera found.")),
              (CameraUnavailableState{"No camera found.", false}));
}

TEST(CameraStageBadge, OnlyWhileRecordingWithTheCamera) {
    EXPECT_TRUE(CameraStageRules::showsRecordingBadge(true, RecordingMode::cameraAndSound));
    EXPECT_FALSE(CameraStageRules::showsRecordingBadge(true, RecordingMode::soundOnly));
    EXPECT_FALSE(CameraStageRules::showsRecordingBadge(false, RecordingMode::cameraAndSound));
}

TEST(LensMarkerDrag, FractionsOfTheFrameClampedToItsEdges) {
    const double w = 400, h = 225;
    // A drag counts as a fraction of the frame: 200 / 400 = 0.5 is added to 0.25, giving 0.75, and
    // y keeps its value.
    EXPECT_EQ(LensMarker(0.25, 0.32).offset(w / 2, 0, w, h), LensMarker(0.75, 0.32));
    // 0.5 + 1000 / 400 = 3, which is held to 1; the upward drag below gives 0.5 - 1000 / 225,
    // about -3.9, which is held to 0.
    EXPECT_EQ(LensMarker(0.5, 0.5).offset(1000, 0, w, h).x, 1);
    EXPECT_EQ(LensMarker(0.5, 0.5).offset(0, -1000, w, h).y, 0);
    // A frame without width can't turn 50 into a fraction, so x stays as it was.
    EXPECT_EQ(LensMarker(0.3, 0.5).offset(50, 0, 0, h).x, 0.3);
}

TEST(BackgroundChoice, EachKindFromEachBackgroundWithTheChooserCancelledOrNot) {
    using Kind = CameraBackground::Kind;
    const CameraBackground off{CameraBackground::Off{}}, blur{CameraBackground::Blur{}};
    const CameraBackground red{CameraBackground::Colour{RGBA(1, 0, 0, 1)}};
    const CameraBackground beach{CameraBackground::Image{"/pictures/beach.jpg"}};
    const CameraBackground defaultColour{CameraBackground::Colour{CameraBackground::defaultColour()}};
    const CameraBackground chosenImage{CameraBackground::Image{"/pictures/new.png"}};
    const struct {
        const char* name;
        CameraBackground from;
        Kind kind;
        std::optional<std::string> chooser;  // what the chooser gives
        // Empty means that nothing is to be written, as after a cancelled chooser; that differs
        // from writing the off background.
        std::optional<CameraBackground> written;
        int choosersOpened;
    } cases[] = {
        {"off to colour", off, Kind::colour, std::nullopt, defaultColour, 0},
        {"colour to blur", red, Kind::blur, std::nullopt, blur, 0},
        {"blur to colour forgets the old colour", blur, Kind::colour, std::nullopt, defaultColour, 0},
        {"colour kept", red, Kind::colour, std::nullopt, red, 0},
        {"off to image, cancelled", off, Kind::image, std::nullopt, std::nullopt, 1},
        {"off to image, chosen", off, Kind::image, "/pictures/new.png", chosenImage, 1},
        {"image kept", beach, Kind::image, "/pictures/new.png", beach, 0},
        {"image to off", beach, Kind::off, std::nullopt, off, 0},
    };
    for (const auto& c : cases) {
        int opened = 0;
        // The chooser is passed as a function so that it opens only when a path is needed. In the
        // "image kept" row it would give another picture, yet the count of 0 shows that it wasn't
        // asked.
        const auto written = BackgroundControl::chosen(c.from, c.kind, [&] {
            ++opened;
            return c.chooser;
        });
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(opened, c.choosersOpened) << c.name;
    }
}

}  // namespace
}  // namespace quillaro
