// Placing a phone take on ten minutes of the computer's sound: the whole sync (decoding the
// computer's 48 kHz sound to 8 kHz, choosing speech windows, reading the phone's stretches and
// correlating them), and its in-memory part alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "quillaro/engine/TakeSync.h"
#include "quillaro/link/AudioAlignment.h"
#include "quillaro/link/SpeechWindows.h"

namespace {

namespace fs = std::filesystem;

void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        std::fprintf(stderr, "bench-AlignmentBench: failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// A looped espeak-ng reading as a 10-minute computer sound (48 kHz AAC), and a 10-minute phone
// movie whose sound is the same reading 0.437 s on, band-limited, quieter and with noise.
struct Fixture {
    fs::path dir, mac, macPcm, phone;

    Fixture() {
        dir = fs::temp_directory_path() / ("quillaro-alignment-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const auto speech = dir / "speech.wav";
        mac = dir / "mac.m4a";
        macPcm = dir / "mac.wav";
        phone = dir / "phone.mov";
        run("espeak-ng -s 150 -w '" + speech.string() +
            "' 'The phone films the take while the computer records its own sound, and later the two "
            "are lined up by listening to both of them. Seven quick brown foxes jump over the lazy dog.'");
        run("ffmpeg -y -stream_loop -1 -i '" + speech.string() + "' -t 600 -af aresample=48000 -ar 48000 "
            "-c:a aac -b:a 128k '" + mac.string() + "'");
        run("ffmpeg -y -i '" + mac.string() + "' -c:a pcm_f32le '" + macPcm.string() + "'");
        run("ffmpeg -y -i '" + mac.string() + "' -f lavfi -i anoisesrc=color=pink:amplitude=0.01:sample_rate=48000 "
            "-f lavfi -i color=c=gray:size=160x120:rate=30 -filter_complex \"[0:a]atrim=start=0.437,"
            "asetpts=PTS-STARTPTS,highpass=f=200,lowpass=f=3000,volume=0.4[s];[s][1:a]amix=inputs=2:"
            "duration=first:normalize=0[a]\" -map 2:v -map '[a]' -shortest -c:v libx264 -preset ultrafast "
            "-c:a aac -b:a 128k '" + phone.string() + "'");
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

// The computer's sound as recorded (AAC in M4A, argument 0) and as 48 kHz PCM (argument 1), so
// the share of AAC decoding shows.
void BM_TakeSyncTenMinutes(benchmark::State& state) {
    auto& f = fixture();
    const auto& sound = state.range(0) == 0 ? f.mac : f.macPcm;
    for (auto _ : state) {
        const auto decision = quillaro::TakeSync::decide(f.phone, sound, 0.4, 0);
        benchmark::DoNotOptimize(decision.lead);
        if (decision.source != quillaro::SyncDecision::Source::sound) state.SkipWithError("not placed by sound");
    }
}
BENCHMARK(BM_TakeSyncTenMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Ten minutes at 8 kHz in memory: speech windows and three 6 s correlations, no decoding.
void BM_WindowsAndCorrelation(benchmark::State& state) {
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0, 0.1f);
    std::vector<float> mac(8000 * 600);
    for (std::size_t i = 0; i < mac.size(); ++i)
        mac[i] = ((i / 4000) % 3 != 0 ? noise(rng) : 0.001f * noise(rng));  // speech and pauses
    for (auto _ : state) {
        const auto starts = quillaro::SpeechWindows::starts(mac, 8000, 6.0, 3);
        for (double start : starts) {
            const auto first = static_cast<std::size_t>(start * 8000);
            const std::vector<float> window(mac.begin() + first, mac.begin() + first + 48000);
            const std::vector<float> phone(mac.begin() + first + 80, mac.begin() + first + 48080);
            benchmark::DoNotOptimize(quillaro::AudioAlignment::find(window, phone, 8000, 1.0));
        }
    }
}
BENCHMARK(BM_WindowsAndCorrelation)->Unit(benchmark::kMillisecond);

}  // namespace
