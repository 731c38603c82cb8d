// The cue window: from present() to its first painted frame on the second screen, covering it,
// with a 20,000-word script laid out afresh (a new canvas and line cache each time). It runs on
// an X server of its own with two monitors and openbox (the display tests' TwoScreenServer).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <string>

#include "BenchScript.h"
#include "CanvasRig.h"
#include "TwoScreenServer.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/QtDisplaySystem.h"
#include "quillaro/display/Screens.h"
#include "quillaro/kit/KitStyle.h"

using namespace quillaro;

namespace {

// Tells when the watched widget has been painted.
class PaintClock : public QApplication {
public:
    using QApplication::QApplication;
    QObject* watched = nullptr;
    bool painted = false;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool frame = watched && receiver == watched && event->type() == QEvent::Paint;
        const bool handled = QApplication::notify(receiver, event);
        if (frame) painted = true;
        return handled;
    }
};

struct Bench {
    test::TwoScreenServer server;
    PaintClock* app = nullptr;
    bool ready = false;
};

Bench& bench() {
    static int argc = 1;
    static char name[] = "bench-CueWindowBench";
    static char* argv[] = {name, nullptr};
    static Bench* b = [] {
        auto* b = new Bench;
        if (!b->server.start()) return b;
        b->app = new PaintClock(argc, argv);
        applyKitStyle();
        b->ready = b->server.windowManagerReady() &&
                   test::waitUntil([] { return QGuiApplication::screens().size() == 2; }, 10000);
        return b;
    }();
    return *b;
}

void BM_PresentToFirstFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError("needs Xvfb, xrandr and openbox for its own two-screen X server");
        return;
    }
    test::CanvasRig rig(bench::scriptText(20000));
    QtDisplaySystem system;
    CuelineDisplayController controller(system);
    std::optional<DisplayTarget> prompter;
    for (const auto& t : Screens::connected())
        if (t.name == "Prompter-2") prompter = t;
    if (!prompter) {
        state.SkipWithError("no Prompter-2 screen");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        controller.present(*prompter, true, [&] {
            auto canvas = rig.canvas();
            b.app->watched = canvas.get();
            b.app->painted = false;
            return canvas;
        });
        while (!b.app->painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        b.app->watched = nullptr;
        controller.dismiss();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["lines"] = double(rig.session.displayLines().size());
}
BENCHMARK(BM_PresentToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
