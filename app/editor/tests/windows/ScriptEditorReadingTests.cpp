// Reading from the editor end to end, on the test X server with one screen: the real editor,
// library store, page, session (PocketSphinx with the script's language model) and stage. Alt+Return
// on the first paragraph starts a practice reading in the window; an espeak-ng reading of the
// script plays into a microphone of the test sound server; the stage's current line passes each
// paragraph's first line in order and ends in the last one; letters typed on the real keyboard
// meanwhile change nothing; Esc stops, the columns come back and the file is as it was.

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <unistd.h>

#include <sstream>

#include "SoundTestSupport.h"
#include "support/EditorViewRig.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/display/CuelineCanvas.h"
#include "quillaro/display/LineCache.h"
#include "quillaro/display/QtDisplaySystem.h"
#include "quillaro/display/ReadingStage.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

// The opening paragraph is longer than the aligner's look-ahead, so the cursor settles in it
// before the later paragraphs are timed (the recogniser's first words flip between script words).
const std::vector<std::vector<std::string>> paragraphs{
    {"Good evening, and thank you for joining us tonight.",
     "We spent the last year building a tool that listens while you speak.",
     "It keeps the words in front of you, right where your eyes expect them.",
     "There is no scroll speed to set, because there is nothing to guess."},
    {"When you skip ahead, it finds you again.",
     "Most speakers never notice the screen at all, and that is the point."},
    {"They look at the camera, they tell their story, and the words follow."},
    {"Tonight I want to show you how it works, and why it matters.",
     "Thank you for listening, and enjoy the rest of the evening."},
};

// How far the stage may be from the voice when it reaches a paragraph's first line: not before
// the paragraph's first word is heard (less a little, for the aligner's look-ahead on a short
// line), and no later than this after it.
constexpr double early = 0.5;
constexpr double late = 2.5;

bool isRunning(const CuelineSession& session) { return std::holds_alternative<session_phase::Running>(session.phase()); }

}  // namespace

class ScriptEditorReadingTests : public QObject {
    Q_OBJECT
private slots:
    void aPracticeReadingFollowsTheVoiceOnTheStageAndLeavesTheScriptAsItWas() {
        if (!soundServerRuns()) QSKIP("no test sound server: run the tests through scripts/test-env");
        std::vector<std::string> sentences;
        std::vector<std::size_t> paragraphOfSentence;
        std::string text;
        std::vector<int> firstTokens;
        int tokens = 0;
        for (std::size_t p = 0; p < paragraphs.size(); ++p) {
            firstTokens.push_back(tokens);
            for (const auto& sentence : paragraphs[p]) {
                sentences.push_back(sentence);
                paragraphOfSentence.push_back(p);
                tokens += int(Script(sentence).tokens().size());
                text += sentence + (&sentence == &paragraphs[p].back() ? "\n\n" : " ");
            }
        }
        QCOMPARE(int(Script(text).tokens().size()), tokens);
        const auto reading = readSentences(sentences, scratch("editor-reading-" + std::to_string(::getpid())));
        std::vector<double> paragraphOnsets;
        for (std::size_t i = 0; i < sentences.size(); ++i)
            if (i == 0 || paragraphOfSentence[i] != paragraphOfSentence[i - 1]) paragraphOnsets.push_back(reading.onsets[i]);
        constexpr float loud = 0.2f;
        const auto samples = floatSamples(reading.wav);
        const auto firstLoud = std::find_if(samples.begin(), samples.end(), [](float x) { return std::abs(x) > loud; });
        QVERIFY(firstLoud != samples.end());
        const double loudInReading = double(firstLoud - samples.begin()) / 48000.0;

        // A microphone of this test's own, so no other test's sound reaches it.
        PrivateSink sink("quillaro_editor_" + std::to_string(::getpid()));
        QVERIFY(sink.isLoaded());
        // The window goes after the editor, which leaves it as it goes.
        QWidget window;
        EditorViewRig::Options options;
        options.scripts = {{"Talk.txt", text}};
        options.realSpeech = true;
        options.extraInput = sink.monitor();
        options.screens = std::make_unique<QtDisplaySystem>();
        EditorViewRig rig(std::move(options));
        rig.session->refreshInputs();
        rig.session->useInput(sink.monitor());

        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(rig.view->toolbar());
        column->addWidget(rig.view.get(), 1);
        rig.screens->setMainWindow(&window);
        window.resize(1200, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QRect sidebarBefore = rig.view->sidebar()->geometry();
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

        const auto begin = std::chrono::steady_clock::now();
        const auto now = [begin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
        struct Step {
            double time;
            int line;
        };
        std::vector<Step> steps;
        const auto currentLine = [&] {
            return LineBreaker::line(rig.session->cursor(), stage.canvas()->cache().cached()).value_or(-1);
        };
        QObject::connect(rig.session.get(), &CuelineSession::cursorChanged, &window,
                         [&] { steps.push_back({now(), currentLine()}); });
        std::atomic<double> loudAtTap{-1};
        rig.tap->addSink("meter", [&](const DetachedAudioBuffer& buffer, const AudioTime&) {
            const auto heard = buffer.interleaved();
            if (loudAtTap < 0 && std::any_of(heard.begin(), heard.end(), [](float x) { return std::abs(x) > loud; }))
                loudAtTap = now();
        });
        QProcess player;
        player.start("paplay", {"-d", QString::fromStdString(sink.name()), QString::fromStdString(reading.wav.string())});
        QVERIFY(player.waitForStarted());
        // Halfway, letters on the real keyboard: the stage holds it, the page hears nothing.
        waitUntil([] { return false; }, int(reading.duration * 500));
        QVERIFY(Pointer::run({"type", "--delay", "40", "typed meanwhile"}));
        waitUntil([&] { return player.state() == QProcess::NotRunning; }, int(reading.duration * 1000) + 20000);
        waitUntil([] { return false; }, 2500);  // the last words' way through the recogniser
        rig.tap->removeSink("meter");
        QVERIFY(loudAtTap > 0);

        const std::vector<PromptLine> lines = stage.canvas()->cache().cached();
        std::vector<int> firstLines;
        for (int token : firstTokens) firstLines.push_back(LineBreaker::line(token, lines).value());
        const double shift = loudAtTap - loudInReading;
        std::ostringstream trace;
        for (const Step& step : steps) trace << step.time - shift << "s:" << step.line << " ";
        QVERIFY2(!steps.empty(), "the cursor never moved");
        // Ends in the last paragraph.
        QVERIFY2(steps.back().line >= firstLines.back(), trace.str().c_str());
        std::optional<double> previous;
        for (std::size_t p = 0; p < firstLines.size(); ++p) {
            std::optional<double> passed;
            int before = -1;
            for (const Step& step : steps) {
                if (before < firstLines[p] && step.line >= firstLines[p]) passed = step.time - shift;
                before = step.line;
            }
            const std::string what = "paragraph " + std::to_string(p + 1) + ": " + trace.str();
            QVERIFY2(passed, what.c_str());
            if (previous) QVERIFY2(*passed > *previous, what.c_str());
            previous = passed;
            if (p == 0) continue;
            const double delay = *passed - paragraphOnsets[p];
            qInfo("paragraph %zu reached %.2f s after its voice began", p + 1, delay);
            QVERIFY2(delay > -early && delay < late, what.c_str());
        }
        QCOMPARE(rig.store->text(), text);

        // Esc stops; the columns and the toolbar come back; the file is as it was.
        QVERIFY(Pointer::run({"key", "Escape"}));
        QVERIFY(waitUntil([&] { return !rig.view->stage() && !isRunning(*rig.session); }, 5000));
        QVERIFY(waitUntil([&] { return rig.view->sidebar()->isVisible() && rig.view->toolbar()->isVisible(); }, 3000));
        QCOMPARE(rig.view->sidebar()->geometry().width(), sidebarBefore.width());
        QCOMPARE(page.scriptText(), text);
        rig.store->save();
        QCOMPARE(rig.fileText("Talk.txt"), text);
    }
};

QUILLARO_WIDGET_TEST_MAIN(ScriptEditorReadingTests)
#include "ScriptEditorReadingTests.moc"
