// The library walks its whole tree from disk after every change and every batch of file events,
// and saves the open script half a second after the last edit: both must stay cheap.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "quillaro/core/LibraryOrder.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/platform/Files.h"

namespace {

namespace fs = std::filesystem;
using namespace quillaro;

// A library of `folders` folders holding `perFolder` scripts each, removed at the end.
class BenchLibrary {
public:
    BenchLibrary(int folders, int perFolder) {
        const char* scratch = std::getenv("QUILLARO_SCRATCH");
        // An unset or empty variable falls back to the system's temporary folder. The c_str()
        // pointer belongs to a temporary path, valid only until this full expression ends, so it
        // must be turned into an fs::path here and not stored first. The random suffix keeps runs
        // from sharing a folder.
        folder_ = fs::path(scratch && *scratch ? scratch : fs::temp_directory_path().c_str()) /
                  ("bench-library-" + std::to_string(std::random_device{}()));
        const ScriptLibrary library(folder_ / "Scripts", Trash(folder_ / "Trash"));
        library.prepare();
        for (int f = 0; f < folders; ++f) {
            const auto folder = library.createFolder("Folder " + std::to_string(f), std::nullopt);
            for (int s = 0; s < perFolder; ++s) library.createScript("Script " + std::to_string(s), folder.id);
        }
    }
    // The error_code overload reports a failed removal without throwing, since a filesystem
    // exception leaving a destructor would end the program.
    ~BenchLibrary() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Each call makes a new object over the same two paths the constructor filled. The files last
    // only as long as this BenchLibrary, so callers declare it before the library they take from
    // it.
    ScriptLibrary library() const { return ScriptLibrary(folder_ / "Scripts", Trash(folder_ / "Trash")); }

private:
    fs::path folder_;
};

void treeOfLibrary(benchmark::State& state) {
    const BenchLibrary bench(static_cast<int>(state.range(0)), 20);
    const auto library = bench.library();
    for (auto _ : state) benchmark::DoNotOptimize(library.tree());
    // Each folder counts as itself plus its 20 scripts: 10 folders make 210 items, 100 make 2100.
    // The 21 must change with the 20 above.
    state.counters["items"] = static_cast<double>(state.range(0) * 21);
}
BENCHMARK(treeOfLibrary)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void saveScript(benchmark::State& state) {
    const BenchLibrary bench(0, 0);
    const auto library = bench.library();
    const auto item = library.createScript("Intro", std::nullopt);
    // The result is dropped; calling it before the loop keeps its cost out of the timed saves.
    ScriptIdentity::identifier(library.url(item.id));
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) library.write(text, item);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(saveScript)->Arg(20 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

void sortLevel(benchmark::State& state) {
    std::vector<ScriptItem> items;
    std::mt19937 random(7);
    for (int i = 0; i < state.range(0); ++i) {
        const std::string name = "Scene " + std::to_string(random() % 100000);
        // Every fifth item, starting with the first, is a folder, so 1000 items hold 200 folders
        // mixed among 800 scripts.
        items.emplace_back(name + ".txt", name, i % 5 ? ScriptItem::Kind::script : ScriptItem::Kind::folder);
    }
    for (auto _ : state) benchmark::DoNotOptimize(LibraryOrder::sorted(items));
}
BENCHMARK(sortLevel)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
