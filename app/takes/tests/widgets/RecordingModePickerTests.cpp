// The "Record" section over real settings in a scratch folder: locked by a phone or a take, the
// explanation following the choice, the choice stored in the settings document.

#include <QComboBox>
#include <QTest>

#include <fstream>

#include "ScratchFolder.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/takes/RecordingModePicker.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The order of the members is the order they depend on each other: the defaults live in the
// folder, the settings are built on the defaults and the picker on the settings. They are
// destroyed in reverse, so the picker goes before the settings it follows. Keep that order when
// adding members.
struct PickerRig {
    ScratchFolder folder;
    // The document goes under the scratch folder, so a test neither reads nor changes the user's
    // own settings.
    UserDefaults defaults{folder / "config", "com.tovanely.Quillaro"};
    CuelineSettings settings{defaults};
    RecordingModePicker picker{settings};
    PickerRig() {
        picker.resize(260, 110);
        picker.show();
        QApplication::processEvents();
    }
    // The document as another process reads it.
    std::string stored() {
        // The text is read from the file and not from the settings object, so changes still held
        // in memory have to be written first. If the file cannot be opened, the result is an empty
        // string, and the callers' contains() checks fail.
        settings.flush();
        std::ifstream in(defaults.path());
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

const QString phoneSentence = QStringLiteral("The iPhone camera always records its picture, with sound from this computer.");

}  // namespace

class RecordingModePickerTests : public QObject {
    Q_OBJECT
private slots:
    void choosingNothingStoresItAndExplainsIt() {
        PickerRig rig;
        QCOMPARE(rig.picker.menu()->count(), 3);
        QCOMPARE(rig.picker.menu()->itemText(0), QStringLiteral("Camera and sound"));
        QCOMPARE(rig.picker.menu()->currentText(), QStringLiteral("Camera and sound"));
        QCOMPARE(rig.picker.explanation()->text(),
                 QStringLiteral("Each take saves the camera and the microphone as one video."));
        rig.picker.menu()->setFocus();
        // The menu starts at item 0, so two Down keys pass over the second item and land on the
        // third and last. The choice takes effect as the keys move it, with no Return to confirm.
        QTest::keyClick(rig.picker.menu(), Qt::Key_Down);
        QTest::keyClick(rig.picker.menu(), Qt::Key_Down);
        QCOMPARE(rig.settings.recordingMode(), RecordingMode::nothing);
        QCOMPARE(rig.picker.explanation()->text(),
                 QStringLiteral("The cueline follows you, and no file is saved. For filming on a camera that records itself."));
        // Both spellings are accepted, with and without a space after the colon, so the check does
        // not depend on how the document is formatted.
        QVERIFY(QString::fromStdString(rig.stored()).contains(QStringLiteral("\"recordingMode\": \"nothing\"")) ||
                QString::fromStdString(rig.stored()).contains(QStringLiteral("\"recordingMode\":\"nothing\"")));
        // Set elsewhere, the menu follows.
        rig.settings.setRecordingMode(RecordingMode::soundOnly);
        QCOMPARE(rig.picker.menu()->currentText(), QStringLiteral("Sound only"));
    }

    // Two separate locks are tried: a phone chosen as the camera, which the picker learns from the
    // settings, and a take under way, which it is told through setRecording.
    void aPhoneOrATakeLocksTheChoice() {
        PickerRig rig;
        rig.settings.setRecordingMode(RecordingMode::soundOnly);
        rig.settings.setPhoneCameraID(Uuid::parse("0F0E0D0C-0000-4000-8000-000000000002"));
        QVERIFY(!rig.picker.menu()->isEnabled());
        // The lock disables the menu but leaves the stored choice showing; just the explanation
        // changes to the phone's sentence.
        QCOMPARE(rig.picker.menu()->currentText(), QStringLiteral("Sound only"));
        QCOMPARE(rig.picker.explanation()->text(), phoneSentence);
        rig.settings.setPhoneCameraID(std::nullopt);
        QVERIFY(rig.picker.menu()->isEnabled());
        QCOMPARE(rig.picker.explanation()->text(),
                 QStringLiteral("Each take saves the microphone alone. The camera stays off."));
        // Locking and unlocking must not write to the settings, so the choice made before the
        // phone came is still there after it goes.
        QCOMPARE(rig.settings.recordingMode(), RecordingMode::soundOnly);

        // locks() turns a phase into the yes or no that setRecording takes. A countdown already
        // locks, before anything is recorded, while a failed take frees the menu again.
        rig.picker.setRecording(RecordingModeChoice::locks(take_phase::CountingDown{3}));
        QVERIFY(!rig.picker.menu()->isEnabled());
        rig.picker.setRecording(RecordingModeChoice::locks(take_phase::Failed{"x"}));
        QVERIFY(rig.picker.menu()->isEnabled());
    }

    void thePickerLightAndDark() {
        PickerRig rig;
        rig.settings.setRecordingMode(RecordingMode::soundOnly);
        // At the hinted height the explanation has its full room, so its geometry covers the text
        // whose pixels are counted below.
        rig.picker.resize(260, rig.picker.sizeHint().height());
        const auto shots = captureLightAndDark(rig.picker, "takes", "recording-mode-picker");
        const QRect line = rig.picker.explanation()->geometry();
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& shot = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            QVERIFY(pixelsLike(shot, line, AppPalette::faint.resolved(scheme), 40) > 30);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(RecordingModePickerTests)
#include "RecordingModePickerTests.moc"
