// Building a Script from a long text, and converting UTF-16 offsets through it.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchScript.h"
#include "quillaro/core/Script.h"

namespace {

using quillaro::bench::scriptText;

void BM_ScriptFromText(benchmark::State& state) {
    const std::string text = scriptText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The script is built and destroyed inside the loop, so freeing it is timed too;
        // generating the text is not.
        quillaro::Script script(text);
        benchmark::DoNotOptimize(script.tokens().data());
    }
    // Complexity() in the registration fits its curve against this N, over four sizes that each
    // double the last.
    state.SetComplexityN(state.range(0));
    state.counters["words"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ScriptFromText)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_UTF16Conversions(benchmark::State& state) {
    const quillaro::Script script(scriptText(20000));
    const int length = script.utf16Offset(script.characterCount());
    std::mt19937 rng(2);
    std::vector<int> offsets(10000);
    // The modulus is length + 1, so offsets run from 0 to length and can include the position at
    // the very end of the text.
    for (auto& o : offsets) o = static_cast<int>(rng() % static_cast<unsigned>(length + 1));
    for (auto _ : state) {
        long sum = 0;
        for (int o : offsets) {
            const int c = script.characterIndex(o);
            // An offset without a token adds 0. The sum uses all three results, so the compiler
            // can't drop the calls.
            sum += script.utf16Offset(c) + script.tokenAtUTF16(o).value_or(0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(offsets.size()));
}
BENCHMARK(BM_UTF16Conversions)->Unit(benchmark::kMicrosecond);

}  // namespace
