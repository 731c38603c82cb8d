// The kit's drawing: a window of every kit view repainted after a light/dark flip, and the whole
// icon table drawn the first time (SVG parsed and rendered) and from the cache.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <memory>

#include "BenchApplication.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/KitGallery.h"

namespace {

QApplication& application() { return quillaro::bench::viewApplication(); }

void drawTable(QPainter& p) {
    int i = 0;
    for (const auto& entry : quillaro::symbolTable) {
        const QRectF cell((i % 10) * 24, (i / 10) * 24, 24, 24);
        quillaro::IconTable::paint(p, cell, *quillaro::Symbol::find(entry.name), 17, quillaro::AppPalette::ink.resolved());
        ++i;
    }
}

void BM_RepaintAfterAppearanceFlip(benchmark::State& state) {
    application();
    std::unique_ptr<QWidget> window(quillaro::test::makeKitGallery());
    window->resize(1180, 720);
    window->show();
    QApplication::processEvents();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        quillaro::KitAppearance::shared().setForced(dark ? quillaro::AppAppearanceScheme::dark
                                                         : quillaro::AppAppearanceScheme::light);
        // Whatever the flip posted (palette events, updates), then the whole window painted.
        QApplication::processEvents();
        window->repaint();
    }
    quillaro::KitAppearance::shared().setForced(std::nullopt);
}
BENCHMARK(BM_RepaintAfterAppearanceFlip)->Unit(benchmark::kMillisecond);

void BM_IconTableFirstDraw(benchmark::State& state) {
    application();
    QImage canvas(240, 144, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        quillaro::IconTable::clearCache();
        QPainter p(&canvas);
        drawTable(p);
    }
}
BENCHMARK(BM_IconTableFirstDraw)->Unit(benchmark::kMillisecond);

void BM_IconTableCached(benchmark::State& state) {
    application();
    QImage canvas(240, 144, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&canvas);
        drawTable(warm);
    }
    for (auto _ : state) {
        QPainter p(&canvas);
        drawTable(p);
    }
}
BENCHMARK(BM_IconTableCached)->Unit(benchmark::kMicrosecond);

}  // namespace
