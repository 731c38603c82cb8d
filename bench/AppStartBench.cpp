// Start-up of the application: its stores made over the real neighbours and the main window shown,
// on Qt's offscreen platform, in a library of its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchScript.h"

#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"

namespace {

QApplication& application() {
    static QTemporaryDir home;
    static int argc = 1;
    static char name[] = "bench-AppStartBench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            qputenv(variable, home.filePath(QString::fromLatin1(variable)).toUtf8());
        }
        return new QApplication(argc, argv);
    }();
    return *app;
}

void BM_CreateAppAndShowMainWindow(benchmark::State& state) {
    application();
    quillaro::FakeDesktopSettings desktop;
    for (auto _ : state) {
        quillaro::CuelineApp app(quillaro::CuelineApp::Services::real(desktop, {}));
        const auto window = quillaro::makeMainWindow(app);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->isVisible());
    }
}
BENCHMARK(BM_CreateAppAndShowMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

namespace fs = std::filesystem;

// 1,000 scripts of a few paragraphs in 50 folders, and one 20,000-word script at the top.
const fs::path& largeLibrary() {
    static QTemporaryDir folder;
    static const fs::path root = [] {
        const fs::path scripts = fs::path(folder.path().toStdString()) / "Scripts";
        for (int f = 0; f < 50; ++f) {
            const fs::path dir = scripts / ("Folder " + std::to_string(f));
            fs::create_directories(dir);
            for (int s = 0; s < 20; ++s) {
                std::ofstream(dir / ("Script " + std::to_string(s) + ".txt")) << quillaro::bench::scriptText(300);
            }
        }
        std::ofstream(scripts / "Long.txt") << quillaro::bench::scriptText(20'000);
        return scripts;
    }();
    return root;
}

// The window painted once: shown, then grabbed, which runs every paint the screen would.
bool painted(QWidget& window) { return !window.grab().isNull(); }

// The program's start over a large library: its stores made, the main window shown and painted.
void BM_StartOverALargeLibrary(benchmark::State& state) {
    application();
    quillaro::FakeDesktopSettings desktop;
    for (auto _ : state) {
        auto services = quillaro::CuelineApp::Services::real(desktop, {});
        services.library = [] { return quillaro::ScriptLibrary(largeLibrary()); };
        services.analyticsSettings = std::nullopt;
        quillaro::CuelineApp app(std::move(services));
        const auto window = quillaro::makeMainWindow(app);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(painted(*window));
    }
}
BENCHMARK(BM_StartOverALargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Resident memory with the 20,000-word script open in the editor (and the session loaded with it).
void BM_ResidentWithALongScriptOpen(benchmark::State& state) {
    application();
    quillaro::FakeDesktopSettings desktop;
    auto services = quillaro::CuelineApp::Services::real(desktop, {});
    services.library = [] { return quillaro::ScriptLibrary(largeLibrary()); };
    services.analyticsSettings = std::nullopt;
    quillaro::CuelineApp app(std::move(services));
    const auto window = quillaro::makeMainWindow(app);
    window->show();
    for (auto _ : state) {
        app.store().setSelection("Long.txt");
        QApplication::processEvents();
        benchmark::DoNotOptimize(painted(*window));
    }
    state.counters["resident_MB"] = static_cast<double>(residentKiB()) / 1024.0;
}
BENCHMARK(BM_ResidentWithALongScriptOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
