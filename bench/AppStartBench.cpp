// Start-up of the application: its stores made over the real neighbours and the main window shown,
// on Qt's offscreen platform, in a library of its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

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

}  // namespace
