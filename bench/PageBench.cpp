// The script page with a 20,000-word script: a key press until its repaint is done, near the
// start, the middle and the end (with the bridge writing the text back as the editor has it);
// bursts of typing at about ten keys a second with the editor's load of the text into the
// speech-following session running in the same event loop, from when each key is due until its
// repaint is done; that load alone; the whole-text restyle that follows an edit; and the
// spoken-word wash moving word by word; a script of 1, 5 and 20 MiB opened, and a key in scripts of
// 1, 5 and 20 MiB.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "BenchScript.h"
#include "quillaro/core/Script.h"
#include "quillaro/editor/PageChapters.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptTextView.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Timeline.h"

namespace {

using Clock = std::chrono::steady_clock;

QApplication& application() { return quillaro::bench::viewApplication(); }

// 20,000 words, a chapter every 600.
const std::string& longScript() {
    static const std::string text = quillaro::bench::scriptText(20000);
    return text;
}

// A microphone that is never started: the session only loads scripts.
class SilentCapture final : public quillaro::AudioCapture {
public:
    quillaro::AudioFormat format(const std::optional<std::string>&) override { return {48000, 1}; }
    void start(const std::optional<std::string>&, int, Deliver) override {}
    void stop() override {}
};

// The editor's session, at rest, as the page's edits reach it.
struct Session {
    quillaro::AudioTap tap{std::make_shared<SilentCapture>()};
    quillaro::CuelineSession session{quillaro::Script(""), quillaro::SpeechModel::balanced, tap, services()};

    static quillaro::CuelineSession::Services services() {
        auto s = quillaro::CuelineSession::Services::real();
        s.makeEngine = [](quillaro::SpeechModel) { return std::shared_ptr<quillaro::SpeechEngine>(); };
        s.microphoneAccess = [] { return quillaro::MicrophoneAccess::authorized; };
        s.availableInputs = [] { return std::vector<quillaro::AudioInput>(); };
        s.timeline = std::make_shared<quillaro::ManualTimeline>();
        return s;
    }
};

// A script of about that many KiB, cut between words.
std::string scriptOf(std::size_t kib) {
    std::string text;
    const std::size_t size = kib * 1024;
    for (int words = 20000; text.size() < size; words *= 2) text = quillaro::bench::scriptText(words);
    text.resize(text.rfind(' ', size));
    return text;
}

struct Editor {
    std::string text;
    quillaro::PageChapters chapters;
    std::unique_ptr<Session> speech;
    std::unique_ptr<quillaro::ScriptTextView> view;

    explicit Editor(bool loadsSession = false, std::string script = longScript())
        : text(std::move(script)), speech(loadsSession ? std::make_unique<Session>() : nullptr) {
        if (speech) speech->session.load(text);
        quillaro::ScriptTextView::Values values;
        values.text = text;
        // As the editor: the change reaches the session and the open text, no whole text.
        values.edit = [this](const quillaro::TextChange& change) {
            if (speech) speech->session.editSoon(change);
            change.apply(text);
        };
        values.chapters = &chapters;
        values.onReadFrom = [](int) {};
        view = std::make_unique<quillaro::ScriptTextView>(values);
        view->resize(1000, 800);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->page()->setFocus();
        QApplication::processEvents();
    }
    quillaro::PageTextView* page() const { return view->page(); }
};

void press(QWidget* target, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

// A letter, then its deletion: the text keeps its length.
struct Typist {
    bool typed = false;
    void next(QWidget* page) {
        typed ? press(page, Qt::Key_Backspace, {}) : press(page, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
    }
};

void placeCaret(quillaro::PageTextView* page, int tenth) {
    page->setSelectedRange({int(page->textLength() * tenth / 10), 0});
    page->ensureCursorVisible();
    QApplication::processEvents();
}

// Each iteration a key, from its press until its repaint is done.
void pressKeys(benchmark::State& state, quillaro::PageTextView* page) {
    std::vector<double> ms;
    Typist typist;
    for (auto _ : state) {
        const auto start = Clock::now();
        typist.next(page);
        QApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportPercentiles(state, ms);
}

// state.range(0): where the caret is, in tenths of the text.
void BM_KeyPressToRepaint(benchmark::State& state) {
    application();
    Editor editor;
    placeCaret(editor.page(), int(state.range(0)));
    pressKeys(state, editor.page());
}
BENCHMARK(BM_KeyPressToRepaint)
    ->DenseRange(0, 10, 5)
    ->ArgName("tenth")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

// As above in a script of state.range(0) KiB, laid out whole first, with the editor's session
// loading each text as the editor has it; state.range(1): where the caret is, in tenths.
void BM_KeyPressInALongScript(benchmark::State& state) {
    application();
    Editor editor(true, scriptOf(std::size_t(state.range(0))));
    editor.page()->document()->documentLayout()->documentSize();
    placeCaret(editor.page(), int(state.range(1)));
    pressKeys(state, editor.page());
}
BENCHMARK(BM_KeyPressInALongScript)
    ->ArgsProduct({{1024, 5 * 1024, 20 * 1024}, {0, 10}})
    ->ArgNames({"KiB", "tenth"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// Runs the event loop, the session's pending load included, until the time comes.
void runEventsUntil(Clock::time_point due) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
    if (left.count() <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Each iteration: a burst of 21 keys 60 to 140 ms apart (an odd count, so that each burst
// changes the text), then a pause of 600 ms. A key is measured from when it is due, so a load
// still running then counts against it.
// state.range(0): where the caret is, in tenths of the text; state.range(1): 1 when the edits
// reach the session as the editor has them, 0 for the page alone.
void BM_TypingBurstToRepaint(benchmark::State& state) {
    application();
    Editor editor(state.range(1) == 1);
    quillaro::PageTextView* page = editor.page();
    placeCaret(page, int(state.range(0)));
    int loads = 0;
    if (editor.speech)
        QObject::connect(&editor.speech->session, &quillaro::CuelineSession::scriptChanged, [&loads] { ++loads; });
    std::vector<double> late;
    std::mt19937 gaps(26);
    std::uniform_int_distribution<int> gapMs(60, 140);
    std::vector<double> ms;
    Typist typist;
    for (auto _ : state) {
        auto due = Clock::now();
        for (int key = 0; key < 21; ++key) {
            due += std::chrono::milliseconds(gapMs(gaps));
            runEventsUntil(due);
            late.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
            typist.next(page);
            QApplication::processEvents();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        }
        runEventsUntil(Clock::now() + std::chrono::milliseconds(600));
    }
    reportPercentiles(state, ms);
    std::sort(late.begin(), late.end());
    // How late the loop came to a due key: the load in its way, or a busy machine.
    state.counters["late_p99_ms"] = late[std::min(late.size() - 1, late.size() * 99 / 100)];
    state.counters["loads_per_burst"] = double(loads) / double(state.iterations());
}
BENCHMARK(BM_TypingBurstToRepaint)
    ->ArgsProduct({{0, 5, 10}, {0, 1}})
    ->ArgNames({"tenth", "session"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

// The editor's load of the whole text into the session, as it runs after a burst.
void BM_SessionLoad(benchmark::State& state) {
    application();
    Session speech;
    std::string text = longScript();
    for (auto _ : state) {
        text.back() = text.back() == 'x' ? 'y' : 'x';
        speech.session.load(text);
    }
}
BENCHMARK(BM_SessionLoad)->Unit(benchmark::kMillisecond);

// Until the parse is back from the worker and shown.
void BM_RestyleAfterEdit(benchmark::State& state) {
    application();
    Editor editor;
    bool restyled = false;
    QObject::connect(editor.page(), &quillaro::PageTextView::restyled, [&restyled] { restyled = true; });
    for (auto _ : state) {
        restyled = false;
        editor.page()->restyleHeadings();
        while (!restyled) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_RestyleAfterEdit)->Unit(benchmark::kMillisecond);

// A script of state.range(0) KiB opened in the page: from the view's making until its first
// paint is done (the rest of the layout follows on the event loop).
void BM_OpenScript(benchmark::State& state) {
    application();
    const std::string text = scriptOf(std::size_t(state.range(0)));
    quillaro::PageChapters chapters;
    for (auto _ : state) {
        quillaro::ScriptTextView::Values values;
        values.text = text;
        values.edit = [](const quillaro::TextChange&) {};
        values.chapters = &chapters;
        values.onReadFrom = [](int) {};
        quillaro::ScriptTextView view(values);
        view.resize(1000, 800);
        view.show();
        QApplication::processEvents();
        view.page()->viewport()->repaint();
    }
}
BENCHMARK(BM_OpenScript)->Arg(1024)->Arg(5 * 1024)->Arg(20 * 1024)->ArgName("KiB")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SpokenWordMove(benchmark::State& state) {
    application();
    Editor editor;
    quillaro::PageTextView* page = editor.page();
    const quillaro::Script script(editor.text);
    std::vector<quillaro::UTF16Range> words;
    for (int t = 0; t < 200; ++t) words.push_back(*script.utf16Range(t));
    std::size_t i = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        page->setWordHighlight(words[i++ % words.size()]);
        QApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_SpokenWordMove)->Unit(benchmark::kMicrosecond);

}  // namespace
