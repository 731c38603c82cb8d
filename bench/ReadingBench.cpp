// The reading chain: one aligner observation, laying out a long script, one scroll tick.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/ScrollModel.h"
#include "quillaro/core/VoiceAligner.h"

namespace {

// Both configs are filled by position, so a field added or moved in either struct shifts the
// values here with little to flag it.
const quillaro::AlignerConfig alignerConfig{8, 8, 45, 0.5, 0.72, 0.82, 0.015, 0.004};
const quillaro::ScrollConfig scrollConfig{2.6, 0.8, 6.5, 0.25, 5.0, 3.0, 0.6, 0.85, 8.0, 0.8};

std::vector<std::string> scriptWords(int count) {
    static const char* vocabulary[] = {
        "the",     "quick",   "brown",  "fox",     "jumps",   "over",    "lazy",       "dog",
        "don't",   "we\u2019re", "caf\u00e9", "\u2014", "2024", "reading", "well-known", "Hello,",
        "speech",  "camera",  "chapter", "teleprompter", "voice", "river", "evening", "listening"};
    // The fixed seed gives the same words on every run, so timings can be compared, and a shorter
    // script is a prefix of a longer one.
    std::mt19937 rng(1);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) words.emplace_back(vocabulary[rng() % std::size(vocabulary)]);
    return words;
}

std::string scriptText(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A heading comes before words 0, 600, 1200 and so on. As 600 is a multiple of 60, the
        // word before a later heading has already ended its paragraph with a blank line.
        if (i % 600 == 0) text += "# Chapter " + std::to_string(i / 600 + 1) + "\n\n";
        text += words[i];
        // The paragraph test has to come first: word 59 also satisfies i % 12 == 11 and would
        // otherwise get a single newline. The result is paragraphs of five lines of 12 words.
        text += (i % 60 == 59) ? "\n\n" : (i % 12 == 11) ? "\n" : " ";
    }
    return text;
}

void BM_Observe(benchmark::State& state) {
    const auto words = scriptWords(20000);
    quillaro::VoiceAligner aligner(quillaro::Script(scriptText(words)), alignerConfig);
    // The reader is in the middle of the script; the recogniser's last 12 words end just ahead
    // of the cursor, with one of them mis-heard.
    const std::size_t at = 10000;
    std::vector<std::string> tail(words.begin() + at - 10, words.begin() + at + 2);
    // The tail holds generated words 9990 to 10001, so this replaces word 9995 and leaves correct
    // words on both sides of the error.
    tail[5] = "mishearing";
    aligner.seek(aligner.script().words()[at - 1].tokenRange.upperBound - 1);
    const int start = aligner.cursor();
    for (auto _ : state) {
        // An observation may move the cursor, so each pass puts it back; otherwise later passes
        // would measure a different position. The seek is part of the measured time.
        aligner.seek(start);
        benchmark::DoNotOptimize(aligner.observe(tail));
    }
}
BENCHMARK(BM_Observe)->Unit(benchmark::kMicrosecond);

void BM_Layout(benchmark::State& state) {
    const quillaro::Script script(scriptText(scriptWords(static_cast<int>(state.range(1)))));
    // A proportional font of about 9.5 points per character.
    const quillaro::LineBreaker breaker(static_cast<double>(state.range(0)),
                                        [](const std::string& s) { return 9.5 * static_cast<double>(s.size()); });
    std::size_t lines = 0;
    for (auto _ : state) {
        auto laid = breaker.lines(script);
        lines = laid.size();
        benchmark::DoNotOptimize(laid.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetComplexityN(state.range(1));
}
// The product gives three widths at 20000 words. The other runs keep width 600, so together with
// 600/20000 they form a series that doubles from 5000 to 40000 words.
BENCHMARK(BM_Layout)
    ->ArgsProduct({{300, 600, 1200}, {20000}})
    ->Args({600, 5000})
    ->Args({600, 10000})
    ->Args({600, 40000})
    ->Unit(benchmark::kMillisecond);

void BM_Tick(benchmark::State& state) {
    quillaro::ScrollModel model(scrollConfig);
    model.setSpeaking(true);
    model.anchor(100, 0.0);
    double t = 0;
    // This untimed tick at 0 gives the first measured tick a predecessor 0.016 s earlier, the same
    // step as between all later ones.
    model.tick(t);
    for (auto _ : state) {
        t += 0.016;
        benchmark::DoNotOptimize(model.tick(t));
    }
}
BENCHMARK(BM_Tick);

}  // namespace
