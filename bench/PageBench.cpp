// The script page with a 20,000-word script: a key press until its repaint is done, near the
// start, the middle and the end (with the bridge writing the text back as the editor has it, and
// once more with the editor's load of every edit into the speech-following session);
// the whole-text restyle that follows an edit; and the spoken-word wash moving word by word.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <memory>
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

// The editor's session, at rest, as every edit of the page reaches it.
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

struct Editor {
    std::string text = longScript();
    quillaro::PageChapters chapters;
    std::unique_ptr<Session> speech;
    std::unique_ptr<quillaro::ScriptTextView> view;

    explicit Editor(bool loadsSession = false) : speech(loadsSession ? std::make_unique<Session>() : nullptr) {
        if (speech) speech->session.load(text);
        quillaro::ScriptTextView::Values values;
        values.text = text;
        values.setText = [this](const std::string& t) {
            text = t;
            if (speech) speech->session.load(t);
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

// state.range(0): where the caret is, in tenths of the text; state.range(1): 1 when each edit is
// also loaded into the session, as the editor does.
void BM_KeyPressToRepaint(benchmark::State& state) {
    application();
    Editor editor(state.range(1) == 1);
    quillaro::PageTextView* page = editor.page();
    const int at = int(page->textLength() * state.range(0) / 10);
    page->setSelectedRange({at, 0});
    page->ensureCursorVisible();
    QApplication::processEvents();
    std::vector<double> ms;
    bool typed = false;
    for (auto _ : state) {
        const auto start = Clock::now();
        // A letter, then its deletion: the text keeps its length.
        typed ? press(page, Qt::Key_Backspace, {}) : press(page, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
        QApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_KeyPressToRepaint)
    ->ArgsProduct({{0, 5, 10}, {0, 1}})
    ->ArgNames({"tenth", "session"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

void BM_RestyleAfterEdit(benchmark::State& state) {
    application();
    Editor editor;
    for (auto _ : state) editor.page()->restyleHeadings();
}
BENCHMARK(BM_RestyleAfterEdit)->Unit(benchmark::kMillisecond);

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
