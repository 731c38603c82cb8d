// The controller panel's card: one evaluation of everything it shows (status, reading progress,
// the chapters and their bar widths) on a 10,000-word script of 30 chapters laid out in lines,
// while recording with the reader halfway through, for the whole script and for one chapter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchScript.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/PanelRules.h"

using namespace quillaro;

namespace {

constexpr int chapters = 30;
constexpr int words = 10000;

std::string chapterTitle(int c) { return "Chapter " + std::to_string(c + 1); }

// The benchmarks' script text in 30 chapters of even length, each under its heading.
std::vector<std::string> chapterTexts() {
    std::vector<std::string> texts;
    for (int c = 0; c < chapters; ++c) {
        const std::string body = bench::scriptText(words / chapters + (c < words % chapters ? 1 : 0));
        texts.push_back("# " + chapterTitle(c) + "\n\n" + body.substr(body.find("\n\n") + 2) + "\n\n");
    }
    return texts;
}

// Focused, the session reads the middle chapter's text alone.
void evaluate(benchmark::State& state, bool focused) {
    const auto texts = chapterTexts();
    std::string whole;
    std::vector<std::string> titles;
    for (int c = 0; c < chapters; ++c) {
        whole += texts[std::size_t(c)];
        titles.push_back(chapterTitle(c));
    }
    const Script script(focused ? texts[chapters / 2] : whole);
    // About the cue display's lines at 60 px on a wide screen.
    const auto lines = LineBreaker(1600, [](const std::string& s) { return 28.0 * double(s.size()); }).lines(script);
    const TakePhase take = take_phase::Running{};
    const CuelineSessionPhase session = session_phase::Running{};
    const Date started = json::dateFromSeconds1970(1.7e9);
    const Date now = started + std::chrono::seconds(754);
    const std::optional<Date> startedAt = started;
    std::optional<ChapterFocus> focus;
    if (focused) focus = ChapterFocus{chapters / 2, titles, 0};
    const int cursor = int(script.tokens().size()) / 2;
    for (auto _ : state) {
        auto card = PanelRules::PanelCard::evaluate({.take = take, .startedAt = startedAt, .session = session,
                                                     .script = script, .cursor = cursor, .lines = lines,
                                                     .focus = focus, .theme = CuelineTheme::classic, .now = now,
                                                     .hovering = false, .barWidth = 304});
        benchmark::DoNotOptimize(card);
    }
    state.counters["lines"] = double(lines.size());
    state.counters["tokens"] = double(script.tokens().size());
}

}  // namespace

BENCHMARK_CAPTURE(evaluate, wholeScript, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(evaluate, oneChapter, true)->Unit(benchmark::kMicrosecond);
