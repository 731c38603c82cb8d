// The camera pane on the real camera feed (GStreamer test pictures), recorder and take
// controller: its header in each host, the stage it chooses, what it hands the feed as it comes
// on screen and when the framing changes, the line about takes without the camera, the source
// picker's transitions and the per-camera adjustments, the phone's stage and guides, the locks
// while a take records, and its screenshots.

#include <QComboBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include "support/CameraPaneRig.h"
#include "quillaro/camera/CameraGuides.h"
#include "quillaro/camera/CameraLayerView.h"
#include "quillaro/camera/CameraSection.h"
#include "quillaro/camera/CameraStage.h"
#include "quillaro/camera/FramingControl.h"
#include "quillaro/camera/PhoneStage.h"
#include "quillaro/camera/PreviewHiddenStage.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Opens a whole camera pane on the rig and follows each action through to the settings, the feed,
// the take controller and back to the pane's stage and header. The helpers act as the user would:
// they find header buttons by their tips and choose picker entries by their text. Settings written
// before open() are what the pane finds as it comes on screen; those written later have to reach
// it while it is showing. The phone side is a fake whose messages the tests send by hand. A second
// open() replaces the pane, so references to the first one end there.
QStringList helps(const CameraPane& pane) {
    QStringList out;
    for (const PaneHeaderButton* b : pane.headerButtons()) out << b->toolTip();
    return out;
}

// Gives null when no button has that tip. The tests compare helps() first, so a missing button
// ends the test there, before the null can reach a click.
PaneHeaderButton* button(const CameraPane& pane, const QString& help) {
    for (PaneHeaderButton* b : pane.headerButtons()) {
        if (b->toolTip() == help) return b;
    }
    return nullptr;
}

// The text has to match the whole entry, so a phone listed with its link's name after it isn't
// found by the shorter text. Raising activated stands for the user's pick, since setting the index
// from code doesn't send it. A failed QVERIFY2 returns from this helper only; the calling test
// goes on, though it is marked as failed.
void choose(QComboBox* picker, const QString& text) {
    const int i = picker->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    emit picker->activated(i);
}

// A fixed id lets a test pair the phone, choose it in the settings and compare the stored text,
// all with the same value.
const Uuid phoneID = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");

}  // namespace

class CameraPaneTests : public QObject {
    Q_OBJECT
private slots:
    void eachHostHasItsWindowButtonsAndTheyWriteTheSettings() {
        CameraPaneRig rig;
        rig.settings.setShowCamera(true);
        auto& editor = rig.open(CameraHost::editor);
        QCOMPARE(helps(editor), QStringList({"Open in its own window", "Hide the camera"}));
        QTest::mouseClick(button(editor, "Open in its own window"), Qt::LeftButton);
        QVERIFY(rig.settings.cameraDetached());

        // The editor's pane is destroyed as this one takes its place, so editor mustn't be used
        // from here on. The detached setting is still true from the click above, which gives the
        // window's close button something to undo.
        auto& window = rig.open(CameraHost::window);
        QCOMPARE(helps(window), QStringList({"Put it back beside the script", "Hide the camera"}));
        QTest::mouseClick(button(window, "Hide the camera"), Qt::LeftButton);
        QVERIFY(!rig.settings.cameraDetached());
        QVERIFY(!rig.settings.showCamera());
        // The fallback is true, the opposite of what is expected, so a key missing from the file
        // fails the check.
        QCOMPARE(rig.stored().value("cameraDetached", true), false);
        QCOMPARE(rig.stored().value("showCamera", true), false);
    }

    // The framing and offset are set before the pane exists, and the feed is checked once open()
    // has shown it. The later changes are compared right after each write with no turn of the
    // event loop between, so they have to be passed on directly and not queued.
    void comingOnScreenFramesTheFeedThenOpensTheCamera() {
        CameraPaneRig rig;
        rig.settings.setCameraFraming(CameraFraming::portrait);
        rig.settings.setCameraOffset(FrameOffset(0.5, 0));
        QVERIFY(!rig.camera.isRunning());
        auto& pane = rig.open(CameraHost::editor);
        QCOMPARE(rig.camera.framing(), CameraFraming::portrait);
        QCOMPARE(rig.camera.offset(), FrameOffset(0.5, 0));
        QVERIFY(rig.camera.isRunning());
        QCOMPARE(pane.stageKind(), CameraStageKind::computerCamera);
        rig.settings.setCameraFraming(CameraFraming::landscape);
        QCOMPARE(rig.camera.framing(), CameraFraming::landscape);
        rig.settings.setCameraOffset(FrameOffset(-0.25, 0));
        QCOMPARE(rig.camera.offset(), FrameOffset(-0.25, 0));
    }

    // The phone is paired and chosen before the pane opens, so coming on screen has no computer
    // camera to start. The feed has to stay stopped, and the phone's rows take the place of the
    // computer's.
    void aChosenPhoneIsNotOpenedAsTheComputersCamera() {
        CameraPaneRig rig;
        rig.phoneSide.link.pair("Anna's iPhone", phoneID);
        rig.settings.setPhoneCameraID(phoneID);
        auto& pane = rig.open(CameraHost::editor);
        QVERIFY(!rig.camera.isRunning());
        QCOMPARE(pane.stageKind(), CameraStageKind::phone);
        QVERIFY(pane.section()->phoneRows()->isVisible());
        QVERIFY(!pane.section()->computerRows()->isVisible());
    }

    void thePaneWithTheTestPicture() {
        CameraPaneRig rig;
        auto& pane = rig.open(CameraHost::editor, {320, 1100});
        auto* stage = qobject_cast<CameraStage*>(pane.stageFrame()->stage());
        QVERIFY(stage);
        // Pictures come from a running pipeline, so the first one may take a while; up to 10
        // seconds are allowed before the screenshots.
        QTRY_VERIFY_WITH_TIMEOUT(stage->layerView()->hasPainted(), 10000);
        QCOMPARE(pane.stageFrame()->width(), 288);
        QCOMPARE(pane.stageFrame()->height(), 223);
        QVERIFY(!pane.noCameraCaption()->isVisible());
        QTest::qWait(100);
        const auto shots = captureLightAndDark(pane, "camera", "pane");
        const QPoint inFrame = stage->mapTo(&pane, stage->frameRect().center());
        const QColor picture = colourAt(shots.light, inFrame);
        // An empty stage would be black, a sum near 0. Anything over 30 counts as a picture,
        // whichever of the bars lies at the centre.
        QVERIFY2(picture.red() + picture.green() + picture.blue() > 30, qPrintable(picture.name()));
        // Four points from the left edge is beside the stage, which is 32 narrower than the pane,
        // so the pane's own background shows there.
        QVERIFY(sameColour(colourAt(shots.light, {4, 200}), AppPalette::sidebar.resolved(AppAppearanceScheme::light)));
        QVERIFY(sameColour(colourAt(shots.dark, {4, 200}), AppPalette::sidebar.resolved(AppAppearanceScheme::dark)));
        // The stage's rounded corner shows the pane's colour.
        const QPoint corner = pane.stageFrame()->mapTo(&pane, QPoint(0, 0));
        QVERIFY(sameColour(colourAt(shots.dark, corner), AppPalette::sidebar.resolved(AppAppearanceScheme::dark), 12));
    }

    void takesWithoutTheCameraAreNamedUntilAPhoneIsChosen() {
        CameraPaneRig rig;
        // The rig starts out recording camera and sound, so the mode is changed before the pane
        // opens to bring the caption out.
        rig.settings.setRecordingMode(RecordingMode::soundOnly);
        rig.phoneSide.link.pair("Anna's iPhone", phoneID);
        auto& pane = rig.open(CameraHost::editor);
        QVERIFY(pane.noCameraCaption()->isVisible());
        QCOMPARE(pane.noCameraCaption()->text(),
                 QStringLiteral("Takes don't use the camera: Record is set to Sound only in the Sound pane."));
        choose(pane.section()->sourcePicker(), "Anna's iPhone · Quillaro");
        QVERIFY(!pane.noCameraCaption()->isVisible());
    }

    void choosingSourcesWritesTheSettingsAndStopsOrStartsTheCamera() {
        CameraPaneRig rig;
        rig.cameras->add(testCamera("other", {rawFormat(320, 240, {30})}));
        rig.settings.setCameraDeviceID("cam");
        const PairedPeer anna = rig.phoneSide.link.pair("Anna's iPhone", phoneID);
        rig.phoneSide.link.connectPeer(anna, LinkPath::wired);
        auto& pane = rig.open(CameraHost::editor);
        QComboBox* picker = pane.section()->sourcePicker();
        // The default entry, the two computer cameras and the paired phone make 4, with the phone
        // last at index 3.
        QCOMPARE(picker->count(), 4);
        QCOMPARE(picker->itemText(3), QStringLiteral("Anna's iPhone · Quillaro · Cable"));
        QCOMPARE(picker->currentText(), QStringLiteral("Camera cam"));
        // Losing the link only takes the path off the entry's text. The phone is still paired, so
        // it stays in the list and can be chosen.
        rig.phoneSide.link.connectPeer(std::nullopt, std::nullopt);
        QCOMPARE(picker->itemText(3), QStringLiteral("Anna's iPhone · Quillaro"));
        QVERIFY(rig.camera.isRunning());

        choose(picker, "Anna's iPhone · Quillaro");
        QCOMPARE(rig.settings.phoneCameraID(), phoneID);
        // Choosing a phone leaves the computer camera's id as it was; the phone's id is what turns
        // the feed off.
        QCOMPARE(rig.settings.cameraDeviceID(), std::optional<std::string>("cam"));
        QVERIFY(!rig.camera.isRunning());
        QCOMPARE(rig.stored().value("phoneCameraID", ""), phoneID.text());
        QCOMPARE(pane.stageKind(), CameraStageKind::phone);
        QVERIFY(qobject_cast<PhoneStage*>(pane.stageFrame()->stage()));
        // The phone's stage fades in over the camera's, which then goes.
        QVERIFY(qobject_cast<CameraStage*>(pane.stageFrame()->leaving()));
        QTRY_VERIFY(!pane.stageFrame()->leaving());
        // The fade's graphics effect has to be gone once it ends, or the stage would go on being
        // drawn through an offscreen picture on each repaint.
        QVERIFY(!pane.stageFrame()->stage()->graphicsEffect());

        // The default entry clears both ids, the phone's and the computer camera's, where naming a
        // camera would store its id.
        choose(picker, "Default camera");
        QCOMPARE(rig.settings.phoneCameraID(), std::nullopt);
        QCOMPARE(rig.settings.cameraDeviceID(), std::nullopt);
        QVERIFY(!rig.camera.isRunning());  // started from the event loop, not waited for
        QVERIFY(eventually([&] { return rig.camera.isRunning(); }));
        QCOMPARE(pane.stageKind(), CameraStageKind::computerCamera);

        choose(picker, "Camera other");
        QCOMPARE(rig.camera.currentID(), std::optional<std::string>("other"));
        QCOMPARE(rig.stored().value("cameraDeviceID", ""), "other");
    }

    void eachCameraKeepsItsOwnAdjustment() {
        CameraPaneRig rig;
        rig.cameras->add(testCamera("other", {rawFormat(320, 240, {30})}));
        auto& pane = rig.open(CameraHost::editor);
        CameraSection& section = *pane.section();
        QCOMPARE(rig.camera.currentID(), std::optional<std::string>("cam"));
        choose(section.rotationPicker(), "90°");
        QCOMPARE(rig.camera.rotation(), CameraRotation::quarter);
        // Setting a spin box from code sends its change signal just as typing does, so this counts
        // as an edit and reaches the feed.
        section.delay()->setValue(120);
        QCOMPARE(std::int64_t(rig.camera.adjustment().pictureDelay), 120);
        // 5000 is beyond the end of the range, so 1000 arrives at the feed, and 1000 is also what
        // comes back when this camera is chosen again below.
        section.delay()->setValue(5000);
        QCOMPARE(std::int64_t(rig.camera.adjustment().pictureDelay), 1000);
        // The null fallback stands for a missing key, so the check below fails if the adjustments
        // never reached the file.
        const Json stored = rig.stored().value("cameraAdjustments", Json());
        QCOMPARE(rig.settings.cameraAdjustments().at("cam").rotation, CameraRotation::quarter);
        QVERIFY(!stored.is_null());

        choose(section.sourcePicker(), "Camera other");
        QCOMPARE(rig.camera.currentID(), std::optional<std::string>("other"));
        // This camera has no adjustment yet, so feed and controls fall back to no turn and no
        // delay instead of keeping the other camera's 90° and 1000.
        QCOMPARE(rig.camera.rotation(), CameraRotation::none);
        QCOMPARE(section.rotationPicker()->currentText(), QStringLiteral("0°"));
        QCOMPARE(section.delay()->value(), 0);
        choose(section.sourcePicker(), "Camera cam");
        QCOMPARE(rig.camera.rotation(), CameraRotation::quarter);
        QCOMPARE(section.rotationPicker()->currentText(), QStringLiteral("90°"));
        QCOMPARE(section.delay()->value(), 1000);
        // Filling the controls with another camera's values mustn't pass for an edit, or merely
        // looking at a camera would store an entry for it.
        QVERIFY(!rig.settings.cameraAdjustments().contains("other"));
    }

    void thePhoneStageLaysTheGuidesOnItsTurnedPicture() {
        CameraPaneRig rig;
        rig.phoneSide.link.pair("Anna's iPhone", phoneID);
        rig.settings.setPhoneCameraID(phoneID);
        auto& pane = rig.open(CameraHost::window);
        auto* stage = qobject_cast<PhoneStage*>(pane.stageFrame()->stage());
        QVERIFY(stage);
        QVERIFY(stage->placeholder()->isVisible());
        QVERIFY(!stage->preview()->isVisible());
        rig.phoneSide.camera.showPreview(true, 0);
        QVERIFY(stage->preview()->isVisible());
        QVERIFY(!stage->guides()->isVisible());  // the phone's settings are not known yet
        rig.phoneSide.camera.reportSettings({1920, 1080});
        // Shows that the message got through the codec and into the camera model, so a failure in
        // the guides below can't be blamed on the message.
        QVERIFY(rig.phoneSide.camera.camera().settings());
        QVERIFY(stage->guides()->isVisible());
        // A 1920 by 1080 picture at 288 wide is 162 high. In a stage 223 high that leaves 61, or
        // 30.5 above it, which rounds to 31.
        QCOMPARE(stage->guides()->geometry(), QRect(0, 31, 288, 162));
        rig.phoneSide.camera.showPreview(true, 270);
        // Turned on its side the picture is 9:16, so at 223 high it is about 125.4 wide, from 81.3
        // to 206.7. With both edges rounded, 81 to 207, that is 126.
        QCOMPARE(stage->guides()->size(), QSize(126, 223));
        rig.phoneSide.camera.showPreview(true, 180);
        QCOMPARE(stage->guides()->size(), QSize(288, 162));
        // The phone's settings are still known here; without a preview there is no picture for the
        // guides to lie on.
        rig.phoneSide.camera.showPreview(false);
        QVERIFY(!stage->guides()->isVisible());
    }

    void whileATakeRecordsTheShootingControlsLockAndThePreviewCanHide() {
        CameraPaneRig rig;
        auto& pane = rig.open(CameraHost::editor);
        CameraSection& section = *pane.section();
        QVERIFY(section.resolutionPicker()->isEnabled());
        rig.startRunning();
        QVERIFY(rig.recorder.isRecording());
        // The list's type is spelled out because the controls are of different classes, which a
        // plain braced list couldn't bring together. The accessible name tells which control
        // failed.
        for (QWidget* locked : std::initializer_list<QWidget*>{section.sourcePicker(), section.resolutionPicker(),
                                                               section.frameRatePicker(), section.rotationPicker(),
                                                               section.background(), section.delay()}) {
            QVERIFY2(!locked->isEnabled(), qPrintable(locked->accessibleName()));
        }
        QCOMPARE(section.resolutionPicker()->parentWidget()->toolTip(),
                 QStringLiteral("Change the resolution between takes"));
        QVERIFY(section.guides()->isEnabled());
        QVERIFY(section.mirror()->isEnabled());
        QVERIFY(section.frameRow()->framing()->isEnabled());

        QCOMPARE(helps(pane), QStringList({"Hide the camera preview — the take keeps recording",
                                           "Open in its own window", "Hide the camera"}));
        QTest::mouseClick(button(pane, "Hide the camera preview — the take keeps recording"), Qt::LeftButton);
        // Hiding the preview is state of the take controller, not of the settings, and the
        // recording isn't touched by it.
        QVERIFY(rig.controller->previewHidden());
        QCOMPARE(pane.stageKind(), CameraStageKind::previewHidden);
        auto* hidden = qobject_cast<PreviewHiddenStage*>(pane.stageFrame()->stage());
        QVERIFY(hidden);
        QCOMPARE(helps(pane).front(), QStringLiteral("Show the camera preview"));
        // The click swaps this stage for the camera's, so hidden isn't used after it.
        QTest::mouseClick(hidden->showButton(), Qt::LeftButton);
        QVERIFY(!rig.controller->previewHidden());
        QCOMPARE(pane.stageKind(), CameraStageKind::computerCamera);

        // Once the stop has been waited for, the lock lifts and the preview button leaves the
        // header, which is back to its two window buttons.
        rig.wait(rig.controller->stop());
        QVERIFY(section.resolutionPicker()->isEnabled());
        QCOMPARE(helps(pane), QStringList({"Open in its own window", "Hide the camera"}));
    }
};

QUILLARO_WIDGET_TEST_MAIN(CameraPaneTests)
#include "CameraPaneTests.moc"
