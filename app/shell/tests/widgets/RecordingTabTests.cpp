// The Recording tab: the folder shown with "~", chosen, revealed through a fake file manager on a
// bus of the test's own, and put back to the default.

#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/RecordingSettingsTab.h"
#include "support/SettingsRig.h"

using namespace quillaro;
using namespace quillaro::test;
namespace fs = std::filesystem;

class RecordingTabTests : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus_;
    // Built on the bus, so it is declared after it and goes before it.
    std::unique_ptr<FakeFileManager> files_;

    // The chooser holds the pointer, not the folder, and reads it at each click. A test can thus
    // change the answer after the tab is built, but the optional must outlive the tab. A null
    // pointer or an empty optional acts as a cancelled dialog. It needs the bus, so it can be
    // called only after init().
    RecordingSettingsTab::Services services(const fs::path& home, std::optional<fs::path>* chosen = nullptr) {
        RecordingSettingsTab::Services s;
        s.chooseFolder = [chosen](QWidget*, const fs::path&) { return chosen ? *chosen : std::nullopt; };
        s.files = FileReveal(bus_->connect(QStringLiteral("recording-tab")));
        s.home = home;
        return s;
    }

private slots:
    // Qt Test runs this before each test function, so every test gets a new bus and a file manager
    // with nothing shown yet.
    void init() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), "dbus-daemon did not start");
        files_ = std::make_unique<FakeFileManager>(*bus_);
    }
    void cleanup() {
        // The file manager was made from the bus, so it is let go first.
        files_.reset();
        bus_.reset();
    }

    void revealingAMissingNestedFolderCreatesItAndShowsExactlyIt() {
        quillaro::testing::SettingsRig rig;
        // The test makes none of these three levels, so the reveal has to create the whole chain.
        // The space in the last name also makes the expected address differ from the plain path:
        // it ends in "Spring%20launch".
        const fs::path folder = rig.folder / "Takes" / "2025" / "Spring launch";
        rig.settings.setRecordingsFolder(folder);
        RecordingSettingsTab tab(rig.settings, services(rig.folder.path()));
        tab.show();
        QTest::mouseClick(tab.revealButton(), Qt::LeftButton);
        // Checked without waiting, so the folder must exist by the time the click returns. The
        // request to the file manager travels over the bus and is waited for.
        QVERIFY(fs::is_directory(folder));
        QVERIFY(waitUntil([&] { return !files_->shown().empty(); }));
        QCOMPARE(files_->shown().size(), std::size_t(1));
        QCOMPARE(files_->shown()[0], QStringList{QUrl::fromLocalFile(QString::fromStdString(folder.string())).toString(
                                         QUrl::FullyEncoded)});
    }

    void aFolderThatCannotBeMadeIsStillAskedFor() {
        quillaro::testing::SettingsRig rig;
        // A plain file stands where a parent folder is needed, so "file/Takes" cannot be created.
        // The temporary stream closes at the end of the statement, which leaves the file in place
        // before the click.
        std::ofstream(rig.folder / "file") << "in the way";
        const fs::path folder = rig.folder / "file" / "Takes";
        rig.settings.setRecordingsFolder(folder);
        RecordingSettingsTab tab(rig.settings, services(rig.folder.path()));
        QTest::mouseClick(tab.revealButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !files_->shown().empty(); }));
        QCOMPARE(files_->shown()[0], FileReveal::uris({folder}));
    }

    void useDefaultIsOffAtTheDefaultAndChoosingTurnsItOn() {
        quillaro::testing::SettingsRig rig;
        // Starts empty, so the first click on Choose gets no folder and the setting must stay at
        // the default.
        std::optional<fs::path> chosen;
        RecordingSettingsTab tab(rig.settings, services(rig.folder.path(), &chosen));
        tab.show();
        QCOMPARE(rig.settings.recordingsFolder(), CuelineSettings::defaultRecordingsFolder());
        QVERIFY(!tab.useDefaultButton()->isEnabled());
        QTest::mouseClick(tab.chooseButton(), Qt::LeftButton);  // cancelled
        QCOMPARE(rig.settings.recordingsFolder(), CuelineSettings::defaultRecordingsFolder());

        // The same tab sees this new answer, since its chooser reads the variable through the
        // pointer.
        chosen = rig.folder / "Movies" / "Quillaro takes";
        QTest::mouseClick(tab.chooseButton(), Qt::LeftButton);
        QCOMPARE(rig.settings.recordingsFolder(), *chosen);
        QVERIFY(tab.useDefaultButton()->isEnabled());
        // The scratch folder was given as the home, so its part of the path shrinks to "~". The
        // tooltip keeps the path in full.
        QCOMPARE(tab.path()->text(), QStringLiteral("~/Movies/Quillaro takes"));
        QCOMPARE(tab.path()->toolTip(), QString::fromStdString(chosen->string()));
        captureLightAndDark(tab, "shell", "recording-tab");

        // Going back to the default also turns the button off again, as it was at the start.
        QTest::mouseClick(tab.useDefaultButton(), Qt::LeftButton);
        QCOMPARE(rig.settings.recordingsFolder(), CuelineSettings::defaultRecordingsFolder());
        QVERIFY(!tab.useDefaultButton()->isEnabled());
    }

    void aLongPathOutsideTheHomeIsCutInTheMiddle() {
        quillaro::testing::SettingsRig rig;
        const fs::path folder = "/srv/media/recordings/presenters/quarterly-reviews/2025/second-half/final-cuts";
        rig.settings.setRecordingsFolder(folder);
        // The folder does not lie under this home, so no "~" replaces any part of it.
        RecordingSettingsTab tab(rig.settings, services("/home/ana"));
        tab.show();
        QCOMPARE(tab.path()->text(), QString::fromStdString(folder.string()));
        QCOMPARE(tab.path()->toolTip(), QString::fromStdString(folder.string()));
        // The label's text stays whole, so shortening can't be read from text(). It shows in the
        // label being narrower than its size hint asks for.
        QVERIFY(tab.path()->width() < tab.path()->sizeHint().width());
        captureLightAndDark(tab, "shell", "recording-tab-long");
    }

    void theFolderDialogChoosesOneFolderFromTheCurrentOne() {
        // With no parent to delete it, the dialog is owned by the test. It is only inspected and
        // never run, so nothing waits for a user.
        const std::unique_ptr<QFileDialog> dialog(RecordingSettingsTab::folderDialog(nullptr, "/tmp"));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
        QVERIFY2(!dialog->testOption(QFileDialog::ReadOnly), "new folders may be made");
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose where Quillaro saves recordings."));
        QCOMPARE(dialog->directory().absolutePath(), QStringLiteral("/tmp"));
    }
};

QUILLARO_WIDGET_TEST_MAIN(RecordingTabTests)
#include "RecordingTabTests.moc"
