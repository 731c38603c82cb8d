// Line diffs as the version history and the draft review run them: a 5,000-line script against
// the same script with some lines edited, and two texts with nothing in common.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quillaro/core/LineDiff.h"

namespace {

struct Random {
    std::uint32_t seed;
    std::uint32_t operator()(std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    }
};

const char* const vocabulary[] = {"the", "camera", "light", "story", "we", "tonight", "and", "a",
                                  "voice", "slowly", "turns", "to", "every", "morning", "city",
                                  "river", "remember", "why", "began", "with", "small", "idea"};

std::vector<std::string> scriptLines(std::size_t count, std::uint32_t seed) {
    Random rnd{seed};
    std::vector<std::string> lines(count);
    for (auto& line : lines) {
        if (rnd(12) == 0) continue;  // blank lines between paragraphs
        for (std::uint32_t w = 0, words = 6 + rnd(8); w < words; ++w) {
            if (w) line += ' ';
            line += vocabulary[rnd(std::size(vocabulary))];
        }
    }
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// Every hundredth line (at a random place within each hundred) gets one word changed.
void editedScript(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::size_t every = static_cast<std::size_t>(state.range(1));
    auto lines = scriptLines(count, 7);
    const std::string before = join(lines);
    Random rnd{99};
    for (std::size_t block = 0; block + every <= count; block += every) {
        lines[block + rnd(static_cast<std::uint32_t>(every))] += " edited";
    }
    const std::string after = join(lines);
    for (auto _ : state) {
        auto diff = quillaro::LineDiff::between(before, after);
        benchmark::DoNotOptimize(diff);
        benchmark::DoNotOptimize(quillaro::LineDiff::summary(diff));
    }
}

void nothingInCommon(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto a = scriptLines(count, 1), b = scriptLines(count, 2);
    for (auto& l : b) l += " new";
    const std::string before = join(a), after = join(b);
    for (auto _ : state) {
        auto diff = quillaro::LineDiff::between(before, after);
        benchmark::DoNotOptimize(diff);
    }
}

}  // namespace

// 5,000 lines with 1 % and 10 % of them edited.
BENCHMARK(editedScript)->Args({5000, 100})->Args({5000, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(nothingInCommon)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
