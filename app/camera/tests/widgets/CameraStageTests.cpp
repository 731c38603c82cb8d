// The camera stage on the real camera feed (GStreamer test pictures): the picture inside the
// take's frame, the frame slid by dragging from 2 points and centred by a double-click, the
// shade while dragging, the unavailable stage and its button, the layer view's placements and
// composited picture, and the lens ring.

#include <QTest>

#include "support/CameraPaneRig.h"
#include "quillaro/camera/CameraGuides.h"
#include "quillaro/camera/CameraLayerView.h"
#include "quillaro/camera/CameraStage.h"
#include "quillaro/camera/CameraUnavailable.h"
#include "quillaro/camera/OutsideTheTake.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/RecordingBadge.h"
#include "quillaro/takes/TakeOverlay.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Puts a bare camera stage on the rig, without the pane around it, and checks its geometry,
// dragging, shade, overlays and unavailable state by reading pixels as well as properties. A test
// starts the feed, or sets the camera's access, and then calls show(); painted() and grab() use
// the stage that show() makes, so they come after it. Drags are sent as single mouse events, their
// effect read from the settings that stage and feed share. What fades is waited for with the QTRY
// macros before a screenshot is taken.
struct StageRig : CameraPaneRig {
    // A 4:3 camera: the 16:9 frame can slide up and down it.
    explicit StageRig(bool fourByThree = true) {
        // A 640 by 480 picture holds a 16:9 frame of 640 by 360, which leaves 120 rows to slide
        // over, 60 each way from the middle. The rig's own camera is 320 by 180 and leaves none.
        if (fourByThree) {
            cameras->add(testCamera("wide", {rawFormat(640, 480, {30})}, false, testSource({{"pattern", "smpte"}})));
            settings.setCameraDeviceID("wide");
        }
    }
    CameraStage& show() {
        stage = std::make_unique<CameraStage>(session, camera, settings, recorder, *controller);
        // At 400 by 300 the 16:9 frame is 400 by 225, the size behind the pixel positions in the
        // tests.
        stage->resize(400, 300);
        stage->show();
        QApplication::processEvents();
        return *stage;
    }
    bool painted() {
        return waitUntil([&] { return stage->layerView()->hasPainted(); }, 10000);
    }
    QImage grab() { return stage->grab().toImage(); }
    // The stage was built on the base rig's session, feed and controller, so it goes first, before
    // the base runs its last events and they are torn down.
    ~StageRig() { stage.reset(); }
    std::unique_ptr<CameraStage> stage;
};

// Leaves a little room on each channel, so a pixel that is slightly off pure black still counts.
bool isBlack(const QColor& c) { return c.red() < 6 && c.green() < 6 && c.blue() < 6; }

}  // namespace

class CameraStageTests : public QObject {
    Q_OBJECT
private slots:
    void theTestPictureShowsOnlyInsideTheFrame() {
        StageRig rig(false);
        rig.camera.start(std::nullopt);
        QVERIFY(rig.camera.isRunning());
        auto& stage = rig.show();
        QVERIFY(rig.painted());
        // 400 wide at 16:9 is 225 high, and half of the remaining 75 is 37.5, rounded to 38. The
        // bands at y 10 and y 290 below are therefore outside the frame, which ends at 263.
        QCOMPARE(stage.frameRect(), QRect(0, 38, 400, 225));
        QTRY_VERIFY(!isBlack(colourAt(rig.grab(), {200, 150})));
        const QImage shot = rig.grab();
        QVERIFY(isBlack(colourAt(shot, {200, 10})));
        QVERIFY(isBlack(colourAt(shot, {200, 290})));
        // A 16:9 picture in a 16:9 frame leaves nothing to slide.
        QCOMPARE(stage.toolTip(), QString());
        QVERIFY(!stage.canDrag());
    }

    void draggingSlidesTheFrameFromTwoPointsAndDimsTheOutside() {
        StageRig rig;
        rig.camera.start(std::string("wide"));
        QCOMPARE(rig.camera.currentID(), std::optional<std::string>("wide"));
        auto& stage = rig.show();
        QVERIFY(rig.painted());
        QCOMPARE(stage.toolTip(), QStringLiteral("Drag the picture to move the frame. Double-click to centre it."));
        QTest::mousePress(&stage, Qt::LeftButton, {}, QPoint(200, 120));
        // One point is under the two that start a drag, so a slightly unsteady click doesn't move
        // the frame.
        QTest::mouseMove(&stage, QPoint(200, 121));
        QCOMPARE(rig.settings.cameraOffset(), FrameOffset());
        QVERIFY(!stage.panFrom());
        QTest::mouseMove(&stage, QPoint(200, 160));
        QVERIFY(stage.panFrom());
        // The 4:3 picture is 300 high at this width and the frame 225, so it can move 37.5 each
        // way. The pointer has gone 40 down, which is past that, so the offset stops at -1: the
        // picture moved down, the frame is at its top.
        QCOMPARE(rig.settings.cameraOffset(), FrameOffset(0, -1));
        QVERIFY(stage.outside()->revealing());
        // The shade fades, so the shot waits for its end; halfway, the 45 % worked out below
        // wouldn't hold.
        QTRY_COMPARE(stage.outside()->reveal(), 1.0);
        const auto shots = captureLightAndDark(stage, "camera", "stage-dragging");
        // The picture has moved down under the frame: below it the picture shows through 55 % black.
        const QImage bare = stage.layerView()->grab().toImage();
        const QPoint below(230, 280);
        const QColor under = colourAt(bare, below), seen = colourAt(shots.light, below);
        // The picture has to be bright enough here, or black under a black shade would match and
        // prove nothing.
        QVERIFY2(under.value() > 40, qPrintable(under.name()));
        // A shade of 55 % black lets 45 % of each channel through, so 200 would show as 90. The 6
        // allows for rounding.
        QVERIFY2(sameColour(seen, QColor(int(under.red() * 0.45), int(under.green() * 0.45), int(under.blue() * 0.45)), 6),
                 qPrintable(seen.name() + " over " + under.name()));

        // The offset reached the feed, which frames the recording with it.
        QCOMPARE(rig.stored().value("cameraOffsetY", 0.0), -1.0);
        QTest::mouseRelease(&stage, Qt::LeftButton, {}, QPoint(200, 160));
        QVERIFY(!stage.panFrom());
        QVERIFY(!stage.outside()->revealing());
        QTRY_COMPARE(stage.outside()->reveal(), 0.0);
        // With the drag over, the outside is fully black again, even where the moved picture would
        // lie.
        QVERIFY(isBlack(colourAt(rig.grab(), {200, 10})));

        QTest::mouseDClick(&stage, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(rig.settings.cameraOffset(), FrameOffset::centred());
    }

    void aDragIsIgnoredOnceRecordingStarts() {
        StageRig rig;
        rig.camera.start(std::string("wide"));
        auto& stage = rig.show();
        QTest::mousePress(&stage, Qt::LeftButton, {}, QPoint(200, 120));
        // Ten points is well short of the 37.5 that reach the limit. The offset still has room to
        // change, so the later move to 150 would show if it weren't ignored.
        QTest::mouseMove(&stage, QPoint(200, 130));
        const FrameOffset moved = rig.settings.cameraOffset();
        QVERIFY(moved.y < 0);
        // The take starts with the mouse button still down, so it is a drag already under way that
        // has to stop having effect.
        rig.startRunning();
        QVERIFY(rig.recorder.isRecording());
        QTest::mouseMove(&stage, QPoint(200, 150));
        QCOMPARE(rig.settings.cameraOffset(), moved);
        QCOMPARE(stage.toolTip(), QString());
        QVERIFY(stage.badge()->isVisible());
        QTest::mouseRelease(&stage, Qt::LeftButton, {}, QPoint(200, 150));
        rig.wait(rig.controller->stop());
    }

    void theTakeOverlayCoversTheFrameWhileTheGuidesStepAside() {
        StageRig rig(false);
        rig.camera.start(std::nullopt);
        auto& stage = rig.show();
        QVERIFY(stage.guides()->isVisible());
        QCOMPARE(stage.overlay()->shown(), TakeOverlay::Form::none);
        rig.controller->start();
        QVERIFY(eventually([&] { return rig.is<take_phase::CountingDown>(); }));
        QCOMPARE(stage.overlay()->shown(), TakeOverlay::Form::countdown);
        QVERIFY(stage.overlay()->isCompact());
        // The overlay covers the take's frame and not the whole stage, so the countdown sits in
        // the middle of what is recorded.
        QCOMPARE(stage.overlay()->geometry(), stage.frameRect());
        QVERIFY(!stage.guides()->isVisible());
        QTRY_COMPARE(stage.overlay()->presence(), 1.0);
        const auto shots = captureLightAndDark(stage, "camera", "stage-countdown");
        // The scrim darkens the picture inside the frame; the ring badge sits at its centre.
        QVERIFY(pixelsLike(shots.light, QRect(stage.frameRect().center() - QPoint(52, 52), QSize(104, 104)),
                           QColor(Qt::white), 40) > 50);
        // Finishing the countdown brings the take to its running phase, and with the overlay out
        // of the way the guides come back.
        rig.countDown();
        QVERIFY(eventually([&] { return rig.is<take_phase::Running>(); }));
        QVERIFY(stage.guides()->isVisible());
        rig.wait(rig.controller->stop());
    }

    void aDeniedCameraSaysSoWithoutAButton() {
        StageRig rig(false);
        // The access is set before the feed is asked to start, so the stage is first shown in its
        // refused state.
        rig.cameras->setAccess(MicrophoneAccess::denied);
        rig.camera.startIfPermitted(std::nullopt);
        auto& stage = rig.show();
        QVERIFY(stage.unavailable()->isVisible());
        QVERIFY(!stage.layerView()->isVisible());
        QCOMPARE(stage.unavailable()->text()->text(), QStringLiteral("Camera access is turned off for Quillaro"));
        QVERIFY(!stage.unavailable()->turnOnButton()->isVisible());
        QVERIFY(!stage.guides()->isVisible());
        const auto shots = captureLightAndDark(stage, "camera", "stage-unavailable");
        // The label's rectangle is mapped into the stage, so only pixels behind and in the words
        // are counted.
        const QRect text(stage.unavailable()->text()->mapTo(&stage, QPoint()), stage.unavailable()->text()->size());
        QVERIFY(pixelsLike(shots.dark, text, QColor(0xA5, 0xA5, 0xAB), 50) > 20);
        QVERIFY(isBlack(colourAt(shots.light, {5, 5})));
    }

    void turningOnAnUndecidedCameraOpensIt() {
        StageRig rig(false);
        rig.cameras->setAccess(MicrophoneAccess::notDetermined);
        rig.camera.startIfPermitted(std::nullopt);
        auto& stage = rig.show();
        QCOMPARE(stage.unavailable()->text()->text(), QStringLiteral("Quillaro needs the camera to show a preview"));
        QVERIFY(stage.unavailable()->turnOnButton()->isVisible());
        // Stands for the user saying yes. The click then has to open the camera by itself, as the
        // check follows without waiting.
        rig.cameras->setAccess(MicrophoneAccess::authorized);
        QTest::mouseClick(stage.unavailable()->turnOnButton(), Qt::LeftButton);
        QVERIFY(rig.camera.isRunning());
        QVERIFY(!stage.unavailable()->isVisible());
        QVERIFY(rig.painted());
    }

    void theLayerViewPlacesOnceAndShowsTheCompositedPicture() {
        StageRig rig(false);
        rig.camera.start(std::nullopt);
        auto& stage = rig.show();
        CameraLayerView& layer = *stage.layerView();
        // Showing the same values twice mustn't lay the picture out again, while the mirror change
        // further down has to cost exactly one pass.
        const int passes = layer.layoutPasses();
        layer.display(layer.mirrored(), layer.composited(), stage.layout());
        layer.display(layer.mirrored(), layer.composited(), stage.layout());
        QCOMPARE(layer.layoutPasses(), passes);
        // The picture's rectangle keeps the half point, 37.5, where the stage's frame is rounded
        // to 38.
        QCOMPARE(layer.pictureRect(), QRectF(0, 37.5, 400, 225));
        rig.settings.setCameraMirrored(false);
        QCOMPARE(layer.layoutPasses(), passes + 1);
        QVERIFY(!layer.mirrored());

        QVERIFY(!layer.composited());
        CameraAdjustment blurred = rig.camera.adjustment();
        blurred.background = CameraBackground{CameraBackground::Blur{}};
        rig.camera.adjust(blurred);
        // The composited layer is there as soon as a background is set, but its first picture has
        // to be worked out, so that is waited for separately.
        QVERIFY(layer.composited());
        QCOMPARE(layer.composited(), rig.camera.backgroundLayer());
        QTRY_VERIFY_WITH_TIMEOUT(layer.composited()->shown().has_value(), 10000);
        blurred.background = CameraBackground{CameraBackground::Off{}};
        rig.camera.adjust(blurred);
        // Turning the background off has to let go of the layer again, leaving the view on the
        // plain picture.
        QVERIFY(!layer.composited());
    }

    // Two views share one feed, as they do while one stage takes over from another. Destroying the
    // older one mustn't cut off the frames of the one that stays.
    void aPictureMadeBeforeTheLastOneWentKeepsItsFrames() {
        StageRig rig(false);
        rig.camera.start(std::nullopt);
        auto going = std::make_unique<CameraLayerView>(rig.camera);
        CameraLayerView coming(rig.camera);
        coming.resize(160, 90);
        coming.show();
        going.reset();
        QVERIFY(waitUntil([&] { return coming.hasPainted(); }, 10000));
    }

    void theLensRingDragsResetsAndLetsGoOfItsCursor() {
        StageRig rig(false);
        rig.camera.start(std::nullopt);
        rig.settings.setLensMarker(LensMarker(0.25, 0.32));
        auto& stage = rig.show();
        CameraGuides& guides = *stage.guides();
        QVERIFY(guides.isVisible());
        LensRing& ring = *guides.ring();
        QCOMPARE(ring.cursor().shape(), Qt::OpenHandCursor);
        QCOMPARE(ring.toolTip(), QStringLiteral("Drag to where your lens is. Double-click to reset."));
        const QPoint centre(LensRing::area / 2, LensRing::area / 2);
        QTest::mousePress(&ring, Qt::LeftButton, {}, centre);
        QTest::mouseMove(&ring, centre + QPoint(1, 0));
        QVERIFY(!ring.dragging());
        // Half the guides' width is half of the marker's range, so 0.25 becomes 0.75. The pointer
        // doesn't move up or down, and the 0.32 stays.
        QTest::mouseMove(&ring, centre + QPoint(guides.width() / 2, 0));
        QVERIFY(ring.dragging());
        QCOMPARE(rig.settings.lensMarker(), LensMarker(0.75, 0.32));
        QCOMPARE(rig.settings.cameraOffset(), FrameOffset());  // the stage did not move
        QTest::mouseRelease(&ring, Qt::LeftButton, {}, centre + QPoint(guides.width() / 2, 0));
        QVERIFY(!ring.dragging());
        QTest::mouseDClick(guides.ring(), Qt::LeftButton, {}, centre);
        QCOMPARE(rig.settings.lensMarker(), LensMarker::defaultMarker());

        // The event is sent by hand, so the hover doesn't depend on where the real pointer is.
        QEnterEvent enter{QPointF(centre), QPointF(centre), QPointF(ring.mapToGlobal(centre))};
        QApplication::sendEvent(&ring, &enter);
        QVERIFY(ring.hovering());
        // Hiding the guides has to end the ring's hover too, though the test sends no leave event.
        rig.settings.setCameraGuides(false);
        QVERIFY(!guides.isVisible());
        QVERIFY(!ring.hovering());
    }
};

QUILLARO_WIDGET_TEST_MAIN(CameraStageTests)
#include "CameraStageTests.moc"
