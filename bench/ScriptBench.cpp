// Building a Script from a long text, and converting UTF-16 offsets through it.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "quillaro/core/Script.h"

namespace {

// A script of the given number of words: paragraphs, headings, contractions, numbers, typographic
// apostrophes and dashes, accented letters and the odd emoji.
std::string scriptText(int words) {
    static const char* vocabulary[] = {
        "the",    "quick",   "brown",  "fox",     "jumps",     "over",  "lazy",   "dog",
        "don't",  "we\u2019re", "caf\u00e9", "\u2014", "2024",  "3.14",  "well-known", "Hello,",
        "\"quoted\"", "speech", "reading", "camera", "chapter", "\U0001F600", "teleprompter", "voice"};
    std::mt19937 rng(1);
    std::string text;
    text.reserve(static_cast<std::size_t>(words) * 8);
    for (int i = 0; i < words; ++i) {
        if (i % 600 == 0) text += "# Chapter " + std::to_string(i / 600 + 1) + "\n\n";
        text += vocabulary[rng() % std::size(vocabulary)];
        text += (i % 60 == 59) ? "\n\n" : (i % 12 == 11) ? "\n" : " ";
    }
    return text;
}

void BM_ScriptFromText(benchmark::State& state) {
    const std::string text = scriptText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quillaro::Script script(text);
        benchmark::DoNotOptimize(script.tokens().data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["words"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ScriptFromText)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_UTF16Conversions(benchmark::State& state) {
    const quillaro::Script script(scriptText(20000));
    const int length = script.utf16Offset(script.characterCount());
    std::mt19937 rng(2);
    std::vector<int> offsets(10000);
    for (auto& o : offsets) o = static_cast<int>(rng() % static_cast<unsigned>(length + 1));
    for (auto _ : state) {
        long sum = 0;
        for (int o : offsets) {
            const int c = script.characterIndex(o);
            sum += script.utf16Offset(c) + script.tokenAtUTF16(o).value_or(0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(offsets.size()));
}
BENCHMARK(BM_UTF16Conversions)->Unit(benchmark::kMicrosecond);

}  // namespace
