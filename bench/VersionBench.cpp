// Version history on a real folder: listing a long history, and saving a long script.
// Runs in $QUILLARO_SCRATCH when set (it must carry user. attributes), else in the working folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/platform/Uuid.h"

namespace {

using namespace quillaro;

// A throwaway version history in a uniquely named folder, which goes with the object. The store
// shares `clock`, so a benchmark sets the time between saves by advancing it instead of waiting.
struct History {
    std::filesystem::path storage;
    std::filesystem::path script;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    VersionStore store;

    History() {
        const char* scratch = std::getenv("QUILLARO_SCRATCH");
        storage = std::filesystem::path(scratch ? scratch : ".") / ("bench-versions-" + Uuid::random().text());
        script = storage / "Scripts" / "Long.txt";
        std::filesystem::create_directories(script.parent_path());
        std::ofstream(script) << "script";
        // Assigned here rather than initialised, because the storage path is only known once the
        // constructor has run this far.
        store = VersionStore{storage / ".versions", clock};
    }
    ~History() { std::filesystem::remove_all(storage); }
};

// Twelve words to a line, the twelfth ending it: 5000 gives 416 full lines and a last one of 8
// words without a newline.
std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i % 12 == 11) ? "sentence.\n" : "word ";
    }
    return text;
}

void BM_ListThousandVersions(benchmark::State& state) {
    History h;
    // Filled before the timed loop, so only the listing is measured. The number makes each text
    // different, and the clock step gives each save its own second.
    for (int i = 0; i < 1000; ++i) {
        h.store.snapshot("version " + std::to_string(i) + " of the script", h.script, "Manual save");
        h.clock->advanceSeconds(1);
    }
    for (auto _ : state) {
        auto versions = h.store.versions(h.script);
        if (versions.size() != 1000) state.SkipWithError("history lost versions");
        benchmark::DoNotOptimize(versions);
    }
}
BENCHMARK(BM_ListThousandVersions)->Unit(benchmark::kMillisecond);

void BM_SnapshotFiveThousandWords(benchmark::State& state) {
    History h;
    const auto text = words(5000);
    int saved = 0;
    for (auto _ : state) {
        // The first discard comes after 49 saves and later ones after 50, so no more than 50 saves
        // accumulate.
        if (++saved % 50 == 0) {
            // Keep the history short, so every save measures the same work.
            state.PauseTiming();
            h.store.discardHistory(h.script);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(h.store.snapshot(text, h.script, "Manual save"));
        // The text is the same in every save; only the time moves on.
        h.clock->advanceSeconds(1);
    }
}
BENCHMARK(BM_SnapshotFiveThousandWords)->Unit(benchmark::kMillisecond);

}  // namespace
