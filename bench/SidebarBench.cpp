// One keystroke in the sidebar's search on a library of 2,000 items: the tree filtered, its
// folders opened, the visible rows flattened again and the sidebar painted. It must fit in one
// 60 Hz frame (16.7 ms).

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchApplication.h"

#include "quillaro/librarybrowser/LibraryOutline.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace {

namespace fs = std::filesystem;
using namespace quillaro;

QApplication& application() { return quillaro::bench::viewApplication(); }

// 100 folders of 18 scripts each and 100 top-level scripts: 2,000 items, with the store and the sidebar.
class BenchSidebar {
public:
    BenchSidebar() {
        application();
        const char* scratch = std::getenv("QUILLARO_SCRATCH");
        folder_ = fs::path(scratch && *scratch ? scratch : fs::temp_directory_path().c_str()) /
                  ("bench-sidebar-" + std::to_string(std::random_device{}()));
        const ScriptLibrary library(folder_ / "Scripts", Trash(folder_ / "Trash"));
        library.prepare();
        for (int f = 0; f < 100; ++f) {
            const auto folder = library.createFolder("Folder " + std::to_string(f), std::nullopt).id;
            for (int s = 0; s < 18; ++s) library.createScript("Talk " + std::to_string(f * 18 + s), folder);
            library.createScript("Script " + std::to_string(f), std::nullopt);
        }
        defaults_ = std::make_unique<UserDefaults>(folder_ / "config", std::string(UserDefaults::standardDomain));
        auto services = LibraryStore::Services::real();
        services.timeline = std::make_shared<ManualTimeline>();
        services.defaults = defaults_.get();
        store_ = std::make_unique<LibraryStore>(library, services);
        sidebar_ = std::make_unique<LibrarySidebar>(*store_);
        sidebar_->resize(280, 720);
        sidebar_->show();
        QApplication::processEvents();
    }
    ~BenchSidebar() {
        sidebar_.reset();
        store_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    LibrarySidebar& sidebar() { return *sidebar_; }
    std::size_t items() const {
        std::size_t n = 0;
        for (const auto& item : store_->items()) n += 1 + (item.children ? item.children->size() : 0);
        return n;
    }

private:
    fs::path folder_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<LibraryStore> store_;
    std::unique_ptr<LibrarySidebar> sidebar_;
};

void SearchKeystroke(benchmark::State& state) {
    BenchSidebar bench;
    LibrarySidebar& sidebar = bench.sidebar();
    QPixmap canvas(sidebar.size());
    // Typing "talk 1" one letter at a time, then clearing it: every keystroke a new query.
    const std::string typed = "talk 1";
    std::size_t next = 0;
    for (auto _ : state) {
        next = (next + 1) % (typed.size() + 1);
        sidebar.state().setQuery(typed.substr(0, next));
        sidebar.render(&canvas);
        benchmark::DoNotOptimize(canvas);
    }
    state.counters["items"] = double(bench.items());
    state.counters["rows"] = double(sidebar.outline()->rows().size());
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
