// The application's microphone list on a sound server of the test's own: filled when the program
// starts, and following a microphone plugged in and taken out without anyone pressing refresh.

#include <QComboBox>
#include <QTest>

#include <memory>

#include "support/ProgramRig.h"
#include "SoundTestSupport.h"
#include "quillaro/camera/AudioInputPicker.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/KitLabel.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Texts keep the menu's order, so comparing the result with a list checks order and duplicates as
// well as content.
QStringList menuTexts(const AudioInputPicker& picker) {
    QStringList texts;
    for (int i = 0; i < picker.menu()->count(); ++i) texts << picker.menu()->itemText(i);
    return texts;
}

}  // namespace

class ProgramMicrophoneTests : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateSoundServer> server_;

private slots:
    void initTestCase() {
        QVERIFY2(soundServerRuns(), "run the tests through scripts/test-env");
        server_ = std::make_unique<PrivateSoundServer>();
        QVERIFY(server_->runs());
    }
    // Qt Test calls this once after the last test, so the sound server outlives each rig a test
    // builds on its stack.
    void cleanupTestCase() { server_.reset(); }

    void theSoundPaneListsTheMicrophonesAtStartAndFollowsOnePluggedInAndOut() {
        ProgramRig rig;
        // Set before start(), since the picker is looked up in the window straight afterwards.
        rig.adjust = [](CuelineApp::Services& services) { services.defaults->set("showSound", true); };
        QVERIFY(rig.start());
        auto* picker = rig.window->findChild<AudioInputPicker*>();
        QVERIFY(picker);
        QCOMPARE(menuTexts(*picker), (QStringList{QStringLiteral("System default"), QStringLiteral("Microphone (default)")}));
        QVERIFY(picker->menu()->isEnabled());
        QVERIFY(picker->emptyLine()->isHidden());

        std::string module = run("pactl load-module module-null-source source_name=quillaro_desk description=Desk");
        // Cuts the trailing newline off the printed module index: "23\n" has its last other
        // character at 1, so erasing from 2 leaves "23". For blank output the search gives npos,
        // npos + 1 wraps to 0 and the whole string goes, which the next check catches.
        module.erase(module.find_last_not_of(" \n") + 1);
        QVERIFY(!module.empty());
        // The menu is read anew on each poll, as the change arrives some time after pactl returns.
        QVERIFY(waitUntil([&] { return menuTexts(*picker).contains(QStringLiteral("Desk")); }, std::chrono::seconds(15)));
        run("pactl unload-module " + module);
        QVERIFY(waitUntil([&] { return !menuTexts(*picker).contains(QStringLiteral("Desk")); }, std::chrono::seconds(15)));
        // The wait proved only that Desk is gone; this shows the starting entries are back
        // unchanged.
        QCOMPARE(menuTexts(*picker), (QStringList{QStringLiteral("System default"), QStringLiteral("Microphone (default)")}));
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramMicrophoneTests)
#include "ProgramMicrophoneTests.moc"
