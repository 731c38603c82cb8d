// The clap detector on the audio thread: one 2048-frame buffer of the microphone tap, which
// holds 43 ms of sound at 48 kHz.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "quillaro/core/ClapDetector.h"

namespace {

// Ten seconds of a quiet room with a loud bright burst twice a second, so the onset rules run
// in full as well as rejecting early.
std::vector<float> room(int rate) {
    std::vector<float> s(static_cast<std::size_t>(rate) * 10);
    std::uint32_t seed = 12345;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) * 2 - 1;
    };
    for (std::size_t k = 0; k < s.size(); ++k) {
        const std::size_t inBurst = k % static_cast<std::size_t>(rate / 2);
        const float amplitude = inBurst < static_cast<std::size_t>(rate / 50) ? 0.5f : 0.003f;
        s[k] = amplitude * noise();
    }
    return s;
}

void feedOneBuffer(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    constexpr std::size_t frames = 2048;
    const auto samples = room(rate);
    quillaro::ClapDetector detector(rate);
    std::size_t at = 0;
    double time = 0;
    int gestures = 0;
    for (auto _ : state) {
        if (at + frames > samples.size()) at = 0;
        if (detector.feed(std::span(samples).subspan(at, frames), time)) ++gestures;
        at += frames;
        time += static_cast<double>(frames) / rate;
    }
    benchmark::DoNotOptimize(gestures);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames));
}

}  // namespace

BENCHMARK(feedOneBuffer)->Arg(44100)->Arg(48000)->Unit(benchmark::kMicrosecond);
