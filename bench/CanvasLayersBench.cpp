// The cue display's browsing overlay and chapter rail, painted into a 1920x1080 frame as the
// canvas paints them: under its mirror and flip, the rail with five chapters and one callout
// shown. Each frame is within the 16.7 ms of a 60 Hz display; the two together should stay under
// 1 ms of it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "quillaro/display/BrowsingOverlay.h"
#include "quillaro/display/ChapterRail.h"
#include "quillaro/kit/KitStyle.h"

using namespace quillaro;

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench-CanvasLayersBench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* app = new QApplication(argc, argv);
        applyKitStyle();
        return app;
    }();
    return *app;
}

CanvasScene scene(bool mirrored) {
    CanvasScene s;
    s.geometry.width = 1920;
    s.geometry.height = 1080;
    s.palette = CuelinePalette(CuelineTheme::classic);
    s.overlays.browsingOverlay = true;
    s.overlays.chapterRail = true;
    for (int i = 0; i < 5; ++i) s.chapters.push_back({i, "Chapter title " + std::to_string(i + 1), i * 200, 3 + i, i * 65});
    s.currentChapter = 2;
    s.mirrored = s.flipped = mirrored;
    s.transform = mirrored ? QTransform(-1, 0, 0, -1, 1920, 1080) : QTransform();
    return s;
}

void paintLayers(benchmark::State& state, bool overlay, bool rail) {
    application();
    const bool mirrored = state.range(0) != 0;
    const CanvasScene s = scene(mirrored);
    QWidget owner;
    BrowsingOverlay browsing([] {});
    ChapterRail chapters(&owner, {});
    // The pointer on the third tick: its callout shows.
    const auto rows = ChapterRailLayout::rows(s.chapters, 1920, 1080);
    chapters.pointerMoved(rows[2].center(), s);
    QElapsedTimer waited;
    waited.start();
    while (chapters.emphasis(2) < 1 && waited.elapsed() < 3000) QCoreApplication::processEvents();
    state.counters["callout"] = chapters.emphasis(2);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.setTransform(s.transform);
        painter.setOpacity(1);
        if (overlay) browsing.paint(painter, s);
        if (rail) chapters.paint(painter, s);
    }
}

void BM_OverlayAndRail(benchmark::State& state) { paintLayers(state, true, true); }
void BM_Overlay(benchmark::State& state) { paintLayers(state, true, false); }
void BM_Rail(benchmark::State& state) { paintLayers(state, false, true); }

}  // namespace

BENCHMARK(BM_OverlayAndRail)->Arg(0)->Arg(1)->ArgName("mirrored")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Overlay)->Arg(0)->Arg(1)->ArgName("mirrored")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rail)->Arg(0)->Arg(1)->ArgName("mirrored")->Unit(benchmark::kMicrosecond);
