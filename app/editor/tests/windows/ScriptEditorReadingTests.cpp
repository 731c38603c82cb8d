// Reading from the editor end to end, on the test X server with one screen: the real editor,
// library store, page, session (PocketSphinx with the script's language model) and stage. Alt+Return
// on the first paragraph starts a practice reading in the window; an espeak-ng reading of the
// script plays into a microphone of the test sound server; the stage's current line passes each
// paragraph's first line in order and ends in the last one (on time within ReadingAloud's
// limits); letters typed on the real keyboard meanwhile change nothing; Esc stops, the columns
// come back and the file is as it was.

#include <QTest>
#include <QVBoxLayout>

#include "support/EditorViewRig.h"
#include "support/ReadingAloud.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/display/CuelineCanvas.h"
#include "quillaro/display/LineCache.h"
#include "quillaro/display/ReadingStage.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Counts the key presses the application delivers, wherever they go.
struct KeyPresses : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++count;
        return false;
    }
};

bool isRunning(const CuelineSession& session) { return std::holds_alternative<session_phase::Running>(session.phase()); }

}  // namespace

class ScriptEditorReadingTests : public QObject {
    Q_OBJECT
private slots:
    void aPracticeReadingFollowsTheVoiceOnTheStageAndLeavesTheScriptAsItWas() {
        if (!soundServerRuns()) QSKIP("no test sound server: run the tests through scripts/test-env");
        ReadingAloud aloud;
        QVERIFY(aloud.sink.isLoaded());
        // The window goes after the editor, which leaves it as it goes.
        QWidget window;
        ListeningRig rig(aloud);

        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(rig.view->toolbar());
        column->addWidget(rig.view.get(), 1);
        rig.screens->setMainWindow(&window);
        window.resize(1200, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const int sidebarWidth = rig.view->sidebar()->width();
        PageTextView& page = *rig.view->page()->text()->page();
        page.setFocus();
        page.setSelectedRange({5, 0});
        QTest::keyClick(&page, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(waitUntil([&] { return isRunning(*rig.session) && rig.view->stage(); }, 30000));
        ReadingStage& stage = *rig.view->stage();
        QVERIFY(stage.isVisible());
        QVERIFY(rig.view->sidebar()->isHidden());
        QVERIFY(rig.view->toolbar()->isHidden());
        QCOMPARE(rig.session->cursor(), 0);

        std::vector<ReadingAloud::Step> steps;
        QObject::connect(rig.session.get(), &CuelineSession::cursorChanged, &window, [&] {
            const auto line = LineBreaker::line(rig.session->cursor(), stage.canvas()->cache().cached());
            steps.push_back({aloud.now(), line.value_or(-1)});
        });
        KeyPresses keys;
        QVERIFY(aloud.play(*rig.tap, [&] {
            // Halfway, letters on the real keyboard: the stage holds it, the page hears nothing.
            qApp->installEventFilter(&keys);
            Pointer::run({"type", "--delay", "40", "typed meanwhile"});
        }));
        qApp->removeEventFilter(&keys);
        QVERIFY2(keys.count >= 15, "the typed letters never arrived");

        std::vector<int> firstLines;
        for (int token : aloud.firstTokens)
            firstLines.push_back(LineBreaker::line(token, stage.canvas()->cache().cached()).value());
        const std::string failure = aloud.check(steps, firstLines);
        QVERIFY2(failure.empty(), failure.c_str());
        QCOMPARE(rig.store->text(), aloud.text);

        // Esc stops; the columns and the toolbar come back; the file is as it was.
        QVERIFY(Pointer::run({"key", "Escape"}));
        QVERIFY(waitUntil([&] { return !rig.view->stage() && !isRunning(*rig.session); }, 5000));
        QVERIFY(waitUntil([&] { return rig.view->sidebar()->isVisible() && rig.view->toolbar()->isVisible(); }, 3000));
        QCOMPARE(rig.view->sidebar()->width(), sidebarWidth);
        QCOMPARE(page.scriptText(), aloud.text);
        rig.store->save();
        QCOMPARE(rig.fileText("Talk.txt"), aloud.text);
    }
};

QUILLARO_WIDGET_TEST_MAIN(ScriptEditorReadingTests)
#include "ScriptEditorReadingTests.moc"
