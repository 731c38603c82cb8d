// The version panes over a real library store: one keystroke in a 5,000-line script while the
// comparison is open (the store's text changes, the pane diffs the two texts, counts the lines
// and repaints the rows in view), which must fit in a frame of 16 ms; and opening the history
// pane on 1,000 versions until its first paint, under 100 ms.

#include <QApplication>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "BenchLibrary.h"
#include "BenchScript.h"
#include "quillaro/editor/VersionDiffPane.h"
#include "quillaro/editor/VersionHistoryPane.h"
#include "quillaro/kit/DiffLinesView.h"
#include "quillaro/library/ScriptVersion.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace {

using namespace quillaro;

// The first `count` lines of the long script, blank ones included.
std::vector<std::string> scriptLines(int count) {
    std::istringstream in(bench::scriptText(count * 12));
    std::vector<std::string> lines;
    for (std::string line; lines.size() < std::size_t(count) && std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

QWidget* window(QWidget* pane, QSize size) {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    w->resize(size);
    w->show();
    QApplication::processEvents();
    return w;
}

// The compared version differs from the script in 50 lines spread over it; each keystroke adds
// a letter to a line in the middle, or takes it away again.
void BM_KeystrokeWithTheComparisonOpen(benchmark::State& state) {
    auto lines = scriptLines(5000);
    const std::string now = joined(lines);
    auto older = lines;
    for (std::size_t i = 0; i < older.size(); i += 100) older[i] = "An older line " + std::to_string(i);
    bench::BenchLibrary library(joined(older));
    LibraryStore& store = library.store();
    store.saveVersion("Older");
    store.setSelectedVersion(store.history().front());
    store.edit(now);
    std::unique_ptr<QWidget> host(window(new VersionDiffPane(store, *store.selectedVersion()), {360, 800}));
    auto* pane = host->findChild<VersionDiffPane*>();
    DiffLinesView* rows = pane->rows();
    rows->viewport()->repaint();
    bool extra = false;
    auto keystroke = [&] {
        extra = !extra;
        auto typed = lines;
        if (extra) typed[2500] += "x";
        store.edit(joined(typed));
        rows->viewport()->repaint();
    };
    // The first keystrokes warm the caches of the text and its painting: not timed.
    for (int k = 0; k < 4; ++k) keystroke();
    for (auto _ : state) keystroke();
    state.counters["lines"] = double(pane->lines().size());
    state.counters["laid out"] = double(rows->laidOutRows());
}
BENCHMARK(BM_KeystrokeWithTheComparisonOpen)->Unit(benchmark::kMillisecond);

std::string versionLabel(int i) { return i % 3 ? "Manual save" : "Before the assistant replaced it"; }

// The pane made, laid out and painted once, on a history of 1,000 versions.
void BM_OpenTheHistoryOf1000Versions(benchmark::State& state) {
    bench::BenchLibrary library("A first line.\n");
    LibraryStore& store = library.store();
    // 999 versions written as files with their labels beside them, a minute apart, as a writer
    // leaves them before it adds their rows; the last one saved through the store, whose listing
    // then indexes them all in one transaction.
    const auto folder = library.versionsFolder();
    std::filesystem::create_directories(folder);
    const std::int64_t first = VersionFilename::millis(SystemClock::shared()->wallNow()) - 1000 * 60'000;
    for (int i = 0; i < 999; ++i) {
        const std::string name = std::to_string(first + i * 60'000) + ".txt";
        std::ofstream(folder / name) << "A script in its version number " << i << ".\n";
        std::ofstream(folder / VersionFilename::labelFileName(name)) << versionLabel(i);
    }
    store.edit("A script in its version number 999.\n");
    store.saveVersion(versionLabel(999));
    auto open = [&] {
        std::unique_ptr<QWidget> host(window(new VersionHistoryPane(store), {300, 800}));
        host->repaint();
        return host;
    };
    open();  // warms the caches of the pane's text and painting
    QApplication::processEvents();
    for (auto _ : state) {
        auto host = open();
        state.PauseTiming();
        host.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["versions"] = double(store.history().size());
}
BENCHMARK(BM_OpenTheHistoryOf1000Versions)->Unit(benchmark::kMillisecond);

}  // namespace
