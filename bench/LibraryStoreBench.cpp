// The library store writes the open script 0.5 s after the last edit, and the folder watcher
// then reloads the tree, which reads every script and asks the version index about each: the
// two together must fit in one frame for a library of a few hundred scripts.

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "quillaro/librarybrowser/LibraryStore.h"

namespace {

namespace fs = std::filesystem;
using namespace quillaro;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench-LibraryStoreBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// `scripts` scripts of about 2 KB in folders of 20, each with one saved version, and a store
// open on the first; removed at the end.
class BenchStore {
public:
    explicit BenchStore(int scripts) {
        application();
        const char* scratch = std::getenv("QUILLARO_SCRATCH");
        folder_ = fs::path(scratch && *scratch ? scratch : fs::temp_directory_path().c_str()) /
                  ("bench-store-" + std::to_string(std::random_device{}()));
        const ScriptLibrary library(folder_ / "Scripts", Trash(folder_ / "Trash"));
        library.prepare();
        const auto versions = VersionStore::alongside(library);
        std::string text;
        while (text.size() < 2000) text += "A line of the script that the presenter reads aloud.\n";
        std::optional<std::string> folder;
        for (int i = 0; i < scripts; ++i) {
            if (i % 20 == 0) folder = library.createFolder("Folder " + std::to_string(i / 20), std::nullopt).id;
            const auto item = library.createScript("Script " + std::to_string(i), folder);
            library.write(text, item);
            versions.snapshot(text, library.url(item.id), "Manual save");
        }
        defaults_ = std::make_unique<UserDefaults>(folder_ / "config", std::string(UserDefaults::standardDomain));
        LibraryStore::Services services = LibraryStore::Services::real();
        services.timeline = timeline_;
        services.defaults = defaults_.get();
        store_ = std::make_unique<LibraryStore>(library, services);
        base_ = text;
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    LibraryStore& store() { return *store_; }
    // An edit of the open script that differs from the previous one.
    void edit() { store_->edit(base_ + std::to_string(++edits_)); }
    // Lets the cancelled waits of the edits run out.
    void settle() { timeline_->advanceSeconds(1); }

private:
    fs::path folder_;
    std::shared_ptr<ManualTimeline> timeline_ = std::make_shared<ManualTimeline>();
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<LibraryStore> store_;
    std::string base_;
    int edits_ = 0;
};

// One library per size for all the benchmarks: versions are synced to disk one by one, so
// making 2,000 of them takes a while.
BenchStore& benchStore(int scripts) {
    application();  // made first, so it outlives the stores
    static std::map<int, std::unique_ptr<BenchStore>> stores;
    auto& store = stores[scripts];
    if (!store) store = std::make_unique<BenchStore>(scripts);
    return *store;
}

void saveOpenScript(benchmark::State& state) {
    BenchStore& bench = benchStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.edit();
        bench.store().save();
        state.PauseTiming();
        bench.settle();
        state.ResumeTiming();
    }
    state.counters["scripts"] = static_cast<double>(state.range(0));
}
BENCHMARK(saveOpenScript)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void reloadAfterOwnSave(benchmark::State& state) {
    BenchStore& bench = benchStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        bench.edit();
        bench.store().save();
        bench.settle();
        state.ResumeTiming();
        bench.store().reloadFromDisk();
    }
    state.counters["scripts"] = static_cast<double>(state.range(0));
}
BENCHMARK(reloadAfterOwnSave)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void saveAndItsReload(benchmark::State& state) {
    BenchStore& bench = benchStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.edit();
        bench.store().save();
        bench.store().reloadFromDisk();
        state.PauseTiming();
        bench.settle();
        state.ResumeTiming();
    }
    state.counters["scripts"] = static_cast<double>(state.range(0));
}
BENCHMARK(saveAndItsReload)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
