// The takes list of a script with 100 tagged takes, built from the library store's recordings:
// every row reads its file's tags and neighbours and is laid out, as when the script is opened
// (target: one 60 Hz frame, 16 ms). And one first frame of a 1080p H.264 take, decoded and fitted
// for its row's plate (target: 30 ms).

#include <QApplication>
#include <QLayout>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include "BenchApplication.h"
#include "Command.h"
#include "TakeFileFixtures.h"

#include "quillaro/core/CutoutName.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/takes/SidebarTakes.h"
#include "quillaro/takes/TakeRow.h"
#include "quillaro/takes/TakeThumbnail.h"

namespace {

namespace fs = std::filesystem;
using namespace quillaro;

fs::path scratchFolder(const std::string& name) {
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    return fs::path(scratch && *scratch ? scratch : fs::temp_directory_path().c_str()) /
           (name + "-" + std::to_string(std::random_device{}()));
}

// A library of one script and its 100 takes, as the recorder and the take controller tag them:
// every take with its script, a third with a chapter, half with chapter marks, a fifth with a
// cut-out beside it.
class BenchTakes {
public:
    BenchTakes() {
        bench::viewApplication();
        folder_ = scratchFolder("bench-takes");
        const ScriptLibrary library(folder_ / "Scripts", Trash(folder_ / "Trash"));
        library.prepare();
        const auto script = library.createScript("Keynote", std::nullopt);
        const std::string identity = ScriptIdentity::identifier(folder_ / "Scripts" / script.id);
        const fs::path takes = folder_ / "Videos";
        for (int i = 0; i < 100; ++i) {
            const fs::path file = takes / ("Keynote 2026-03-01 at 10." + std::to_string(10 + i / 60) + "." +
                                           std::to_string(10 + i % 60) + ".mov");
            test::writeBytes(file, std::string(4096, 'x'));
            test::TakeTags tags{.script = identity};
            if (i % 3 == 0) tags.chapter = "Chapter " + std::to_string(i);
            if (i % 2 == 0) tags.marks = {{"Intro", 0}, {"Demo", 75.5}, {"Questions", 3723}};
            test::tag(file, tags);
            if (i % 5 == 0) test::writeBytes(CutoutName::file(file));
        }
        defaults_ = std::make_unique<UserDefaults>(folder_ / "config", std::string(UserDefaults::standardDomain));
        auto services = LibraryStore::Services::real();
        services.timeline = std::make_shared<ManualTimeline>();
        services.defaults = defaults_.get();
        store_ = std::make_unique<LibraryStore>(library, services);
        store_->setSelection(script.id);
        bool done = false;
        [](LibraryStore& s, fs::path from, bool& finished) -> QCoro::Task<> {
            co_await s.refreshRecordings(std::move(from));
            finished = true;
        }(*store_, takes, done);
        while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~BenchTakes() {
        store_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    LibraryStore& store() { return *store_; }
    std::size_t takes() const { return store_->recordings().begin()->second.size(); }

private:
    fs::path folder_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<LibraryStore> store_;
};

void BuildTakesList(benchmark::State& state) {
    BenchTakes bench;
    const SidebarTakes::Services services{FileReveal(), nullptr, SystemClock::shared(), "en_US", "Europe/Berlin"};
    std::size_t rows = 0;
    for (auto _ : state) {
        // Built and laid out at the sidebar's width; not shown, so no first frame is decoded.
        auto list = std::make_unique<SidebarTakes>(bench.store(), nullptr, services);
        list->resize(260, 100);
        list->layout()->activate();
        rows = list->rows().size();
        state.PauseTiming();
        list.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["takes"] = double(bench.takes());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BuildTakesList)->Unit(benchmark::kMillisecond);

void FirstFrameOf1080pTake(benchmark::State& state) {
    const fs::path folder = scratchFolder("bench-first-frame");
    fs::create_directories(folder);
    const fs::path take = folder / "Keynote 2026-03-01 at 10.00.00.mov";
    // A busy test picture, encoded as the recorder does: H.264 at 30 frames a second.
    test::runQuietly("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=2 -c:v libx264 "
                     "-preset veryfast -pix_fmt yuv420p " + test::shellQuoted(take.string()));
    QSize size;
    for (auto _ : state) {
        const QImage frame = TakeThumbnail::firstFrame(take);
        size = frame.size();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(FirstFrameOf1080pTake)->Unit(benchmark::kMillisecond);

}  // namespace
