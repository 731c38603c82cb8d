// The camera section's small controls: the framing switch and its sliding mark (and its lock
// while a take records), the cut-out row, the background control with its choosers, and the
// stage shown while the preview is hidden.

#include <QComboBox>
#include <QTest>

#include "PaneHost.h"
#include "support/CameraPaneRig.h"
#include "quillaro/camera/BackgroundControl.h"
#include "quillaro/camera/CameraSection.h"
#include "quillaro/camera/CutoutRow.h"
#include "quillaro/camera/FramingControl.h"
#include "quillaro/camera/PreviewHiddenStage.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

// Puts the camera section's small controls on screen one at a time, clicks them or raises their
// menu's signal, and checks what they write and what they show afterwards. The framing row works
// on a CameraPaneRig, whose settings it shares with the recorder, so a click can be followed into
// the settings and the file behind them. The cut-out row, the background control and the
// hidden-preview stage get callbacks that write to the test's own locals. These controls show what
// display() hands them, so a test that changes the value has to display it again before it looks
// at the control.
class CameraControlsTests : public QObject {
    Q_OBJECT
private slots:
    void theFramingSwitchSlidesItsMarkAndWritesTheFraming() {
        CameraPaneRig rig;
        auto* row = new FrameRow(rig.settings, rig.recorder);
        PaneHost host({row}, 200);
        host.show();
        FramingControl& control = *row->framing();
        QCOMPARE(control.selection(), CameraFraming::landscape);
        // The mark is a QRectF because it stops between segments while it slides; at rest it has
        // to equal the whole-pixel segment exactly.
        QCOMPARE(control.mark(), QRectF(control.segment(CameraFraming::landscape)));
        QVERIFY(!row->centreButton()->isVisible());

        QTest::mouseClick(&control, Qt::LeftButton, {}, control.segment(CameraFraming::portrait).center());
        QCOMPARE(rig.settings.cameraFraming(), CameraFraming::portrait);
        // stored() flushes the settings and parses the file again, so this checks what was written
        // to disk. The empty fallback makes a missing key fail.
        QCOMPARE(rig.stored().value("cameraFraming", ""), "portrait");
        // Checked straight after the click, before the event loop gets time to finish the slide;
        // the QTRY_COMPARE below then runs the loop until the mark has arrived.
        QVERIFY(control.markMotion().isRunning());
        QCOMPARE(control.markMotion().animation().duration(), int(Motion::standard().duration.count()));
        QTRY_COMPARE(control.mark(), QRectF(control.segment(CameraFraming::portrait)));

        // The selected segment again: written, nothing moves.
        QTest::mouseClick(&control, Qt::LeftButton, {}, control.segment(CameraFraming::portrait).center());
        QCOMPARE(rig.settings.cameraFraming(), CameraFraming::portrait);
        QVERIFY(!control.markMotion().isRunning());

        const auto shots = captureLightAndDark(host, "camera", "framing-control");
        // The screenshots are of the host, so points inside the control are mapped to the host's
        // coordinates before a pixel is read.
        const QPoint mark = control.mapTo(&host, control.segment(CameraFraming::portrait).topLeft() + QPoint(4, 13));
        QVERIFY(sameColour(colourAt(shots.dark, mark), QColor(0x3A, 0x3A, 0x3F)));
        QVERIFY(sameColour(colourAt(shots.light, mark), QColor(0xFF, 0xFF, 0xFF)));
        const QPoint track = control.mapTo(&host, control.segment(CameraFraming::landscape).topLeft() + QPoint(4, 13));
        // The track's fill is laid over the sidebar colour, so the expected pixel is the blend of
        // the two, both resolved for the dark scheme.
        QVERIFY(sameColour(colourAt(shots.dark, track),
                           over(AppPalette::fill.resolved(AppAppearanceScheme::dark),
                                AppPalette::sidebar.resolved(AppAppearanceScheme::dark))));

        // Half an offset is enough to make the frame off-centre, which brings the button out. Its
        // click writes the centred offset, and that in turn hides the button again.
        rig.settings.setCameraOffset(FrameOffset(0, 0.5));
        QVERIFY(row->centreButton()->isVisible());
        QCOMPARE(row->centreButton()->toolTip(), QStringLiteral("Put the frame back in the middle"));
        QTest::mouseClick(row->centreButton(), Qt::LeftButton);
        QCOMPARE(rig.settings.cameraOffset(), FrameOffset::centred());
        QVERIFY(!row->centreButton()->isVisible());
    }

    // The framing is left out of the lock that a take puts on other controls: the switch stays
    // enabled, carries no tip about waiting, and a click still reaches the settings. The take is
    // stopped and waited for before the last check, so the rig isn't torn down in the middle of a
    // recording.
    void theFramingStaysUsableWhileATakeRecords() {
        CameraPaneRig rig;
        rig.camera.start(std::nullopt);
        auto* row = new FrameRow(rig.settings, rig.recorder);
        PaneHost host({row}, 200);
        host.show();
        rig.startRunning();
        QVERIFY(rig.recorder.isRecording());
        QVERIFY(row->framing()->isEnabled());
        QCOMPARE(row->toolTip(), QString());
        QTest::mouseClick(row->framing(), Qt::LeftButton, {},
                          row->framing()->segment(CameraFraming::portrait).center());
        QCOMPARE(rig.settings.cameraFraming(), CameraFraming::portrait);
        rig.wait(rig.controller->stop());
        QVERIFY(row->framing()->isEnabled());
    }

    void theCutoutRowNamesItsFileOrItsLock() {
        bool written = false;
        auto* row = new CutoutRow([&](bool on) { written = on; });
        PaneHost host({row});
        host.show();
        // The row is shown as off and unlocked, so the click asks for on. Only the callback sets
        // written, which makes it proof that the callback ran with true.
        row->display(false, false, QStringLiteral("Saved beside the take as “… cut-out.mov”"));
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
        QVERIFY(written);
        QCOMPARE(row->caption()->text(), QStringLiteral("Also saves a copy of each take with only you in it, on a "
                                                        "transparent background, for editing."));
        // With the second argument true the toggle is disabled, and the text passed along becomes
        // the row's tip, so the user can read why.
        row->display(true, true, QStringLiteral("Change this between takes"));
        QVERIFY(!row->toggle()->isEnabled());
        QCOMPARE(row->toolTip(), QStringLiteral("Change this between takes"));
    }

    void theBackgroundControlShowsItsWellAndItsImageAndAsksTheChoosers() {
        CameraBackground background;
        int writes = 0;
        std::optional<std::string> image;
        std::optional<QColor> colour;
        int imagesAsked = 0;
        BackgroundChoosers choosers{[&](QWidget*) {
                                        ++imagesAsked;
                                        return image;
                                    },
                                    [&](const QColor&, QWidget*) { return colour; }};
        auto* control = new BackgroundControl(
            [&](CameraBackground b) {
                ++writes;
                background = b;
            },
            choosers);
        PaneHost host({control});
        host.show();
        // Raising activated doesn't move the menu's own selection. The display() afterwards shows
        // whatever the callback left in background, so a refused choice puts the menu back.
        const auto pick = [&](const char* title) {
            control->menu()->activated(control->menu()->findText(title));
            control->display(background);
        };
        QCOMPARE(control->menu()->currentText(), QStringLiteral("Off"));
        QVERIFY(!control->well()->isVisible());

        pick("Colour");
        // The colour answer is still empty here, so this value can't have come from the chooser;
        // picking Colour starts from the default.
        QCOMPARE(background, CameraBackground{CameraBackground::Colour{CameraBackground::defaultColour()}});
        QVERIFY(control->well()->isVisible());
        QCOMPARE(control->well()->toolTip(), QStringLiteral("Opens the colour chooser"));
        colour = QColor(255, 0, 0);
        QTest::mouseClick(control->well(), Qt::LeftButton);
        control->display(background);
        // The chooser's 0 to 255 channels become 0 to 1: 255 turns into 1, and the opaque alpha
        // into 1 as well.
        QCOMPARE(background, CameraBackground{CameraBackground::Colour{RGBA(1, 0, 0, 1)}});
        // An empty answer is a cancel. Counting the writes also catches the same colour being
        // written again, which comparing backgrounds would miss.
        const int before = writes;
        colour.reset();
        QTest::mouseClick(control->well(), Qt::LeftButton);
        QCOMPARE(writes, before);

        // Image from a colour: the chooser opens; cancelled, nothing changes.
        pick("Image");
        QCOMPARE(imagesAsked, 1);
        QCOMPARE(control->menu()->currentText(), QStringLiteral("Colour"));
        QCOMPARE(writes, before);
        image = "/pictures/a very long name of a holiday picture by the sea at dusk.jpg";
        pick("Image");
        QVERIFY(control->imageButton()->isVisible());
        QVERIFY(!control->well()->isVisible());
        QCOMPARE(control->imageButton()->toolTip(), QStringLiteral("Choose another image"));
        const QString title = control->imageButton()->text();
        // The folder is dropped and the name is shortened in its middle, so both the beginning and
        // the file's ending stay readable within 140 pixels of the button's own font.
        QVERIFY2(title.contains(QChar(0x2026)) && title.startsWith("a very") && title.endsWith("dusk.jpg"),
                 qPrintable(title));
        QVERIFY(QFontMetrics(control->imageButton()->font()).horizontalAdvance(title) <= 140);
        // The file button asks again; a cancel keeps the image.
        image.reset();
        QTest::mouseClick(control->imageButton(), Qt::LeftButton);
        // One opening was cancelled, the second chose the picture and the third came from the file
        // button, which makes 3.
        QCOMPARE(imagesAsked, 3);
        QVERIFY(std::holds_alternative<CameraBackground::Image>(background.value));

        // Disabling the control disables the button inside it, so the click mustn't open the
        // chooser and the count stays at 3.
        control->setEnabled(false);
        QTest::mouseClick(control->imageButton(), Qt::LeftButton);
        QCOMPARE(imagesAsked, 3);
    }

    void theHiddenPreviewStageOffersToShowItAgain() {
        int shown = 0;
        PreviewHiddenStage stage([&] { ++shown; });
        stage.resize(288, 223);
        stage.show();
        QCOMPARE(stage.message()->text(), QStringLiteral("Preview hidden, the take is still rolling"));
        QCOMPARE(stage.showButton()->text(), QStringLiteral("Show the camera preview"));
        QTest::mouseClick(stage.showButton(), Qt::LeftButton);
        QCOMPARE(shown, 1);
        const auto shots = captureLightAndDark(stage, "camera", "preview-hidden-stage");
        QCOMPARE(colourAt(shots.light, {4, 4}), QColor(Qt::black));
        // Red is looked for over the whole stage, so the check doesn't depend on where it is
        // drawn.
        QVERIFY(pixelsLike(shots.light, QRect(0, 0, 288, 223), AppPalette::red.colour(), 30) > 20);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output is included at the end, after
// the class it needs to see.
QUILLARO_WIDGET_TEST_MAIN(CameraControlsTests)
#include "CameraControlsTests.moc"
