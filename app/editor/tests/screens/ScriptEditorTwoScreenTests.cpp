// Reading from the editor with the cue window on a second screen, on an X server of the test's
// own split into the monitors "eDP-1" and "Prompter-2" (the display tests' TwoScreenServer): the
// real editor, library store, page and session (PocketSphinx) hear an espeak-ng reading; the cue
// window covers the second screen, the editor keeps its layout (no stage, the sidebar and the
// toolbar stay) and the page's spoken-word wash follows the voice paragraph by paragraph.

#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "TwoScreenServer.h"
#include "support/EditorViewRig.h"
#include "support/ReadingAloud.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"

using namespace quillaro;
using namespace quillaro::test;

class ScriptEditorTwoScreenTests : public QObject {
    Q_OBJECT
private slots:
    void withTheCueWindowOnTheSecondScreenTheEditorKeepsItsLayoutAndThePageFollowsTheVoice() {
        if (!soundServerRuns()) QSKIP("no test sound server: run the tests through scripts/test-env");
        ReadingAloud aloud;
        QVERIFY(aloud.sink.isLoaded());
        QWidget window;
        ListeningRig rig(aloud);
        rig.settings.setExclusiveDisplay(true);

        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(rig.view->toolbar());
        column->addWidget(rig.view.get(), 1);
        rig.screens->setMainWindow(&window);
        window.setGeometry(100, 100, 1200, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.screen()->name(), QStringLiteral("eDP-1"));
        const QRect sidebar = rig.view->sidebar()->geometry();
        const QRect page = rig.view->page()->geometry();
        PageTextView& text = *rig.view->page()->text()->page();
        text.setFocus();
        text.setSelectedRange({5, 0});
        QTest::keyClick(&text, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(waitUntil([&] { return std::holds_alternative<session_phase::Running>(rig.session->phase()); }, 30000));
        QVERIFY(rig.display->isPresenting());
        QCOMPARE(rig.display->activeDisplay()->name, std::string("Prompter-2"));
        QCOMPARE(rig.display->window()->mode(), CueWindowMode::covering);
        QVERIFY(!rig.view->stage());
        QVERIFY(rig.view->sidebar()->isVisible());
        QVERIFY(rig.view->toolbar()->isVisible());

        std::vector<ReadingAloud::Step> steps;
        QObject::connect(rig.session.get(), &CuelineSession::cursorChanged, &window, [&] {
            // After the editor's own reaction to the same change.
            QMetaObject::invokeMethod(&window, [&] {
                if (const auto wash = text.wordHighlight()) steps.push_back({aloud.now(), wash->location});
            }, Qt::QueuedConnection);
        });
        QVERIFY(aloud.play(*rig.tap, {}));
        const std::string failure = aloud.check(steps, aloud.firstOffsets);
        QVERIFY2(failure.empty(), failure.c_str());
        QCOMPARE(rig.view->sidebar()->geometry(), sidebar);
        QCOMPARE(rig.view->page()->geometry(), page);
        rig.view->stopReading();
        QVERIFY(waitUntil([&] { return !std::holds_alternative<session_phase::Running>(rig.session->phase()); }, 5000));
        QCOMPARE(rig.store->text(), aloud.text);
    }
};

int main(int argc, char** argv) {
    TwoScreenServer server;
    if (!server.start()) {
        std::fprintf(stderr, "could not start the test's X server with two monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    prepareWidgetTestApplication();
    if (!server.windowManagerReady()) {
        std::fprintf(stderr, "the test's window manager never managed a window\n");
        return 1;
    }
    ScriptEditorTwoScreenTests test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "ScriptEditorTwoScreenTests.moc"
