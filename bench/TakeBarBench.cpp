// The take bar's drawing, which shares the main thread with the 60 Hz cue display: one frame of
// the first take's confetti (90 pieces), and one repaint of the whole live bar of a recording
// take with its clock, level bars and chapter bar. Target: under 2 ms each.

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "TakeTestSupport.h"
#include "support/FakeDisplaySystem.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/takes/ConfettiBurst.h"
#include "quillaro/takes/TakeBar.h"
#include "quillaro/takes/TakeBarLive.h"

namespace {

using namespace quillaro;

void ConfettiFrame(benchmark::State& state) {
    bench::viewApplication();
    QImage canvas(1000, 1100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    double elapsed = 0.4;
    for (auto _ : state) {
        ConfettiBurst::paintFrame(painter, QPointF(500, 500), elapsed);
        // Frames along the flight, where the most pieces are in the air.
        elapsed = elapsed >= 2.4 ? 0.4 : elapsed + 1.0 / 60;
    }
}
BENCHMARK(ConfettiFrame)->Unit(benchmark::kMicrosecond);

void LiveBarRepaint(benchmark::State& state) {
    bench::viewApplication();
    test::TakeRig rig;
    rig.make("# Intro\nGood evening and welcome.\n# Demo\nHere it is.\n# Questions\nThank you.");
    rig.session.setDisplayLines(
        LineBreaker(900, [](const std::string& w) { return 24.0 * double(w.size()); }).lines(rig.session.script()));
    test::FakeDisplaySystem screens{{test::fakeScreen(1, "eDP-1", 0, 1440, 900, true)}};
    CuelineDisplayController displays{screens};
    TakeActions actions{&rig.session, rig.controller.get(), &displays, &rig.settings, {}, rig.hands.timeline,
                        rig.hands.clock};
    QWidget page;
    page.resize(900, 160);
    auto* bar = new TakeBar({actions, nullptr, {}, {}}, &page);
    bar->placeIn(page.rect());
    rig.settings.setRecordingMode(RecordingMode::cameraAndSound);
    rig.controller->setPhase(take_phase::Running{});
    page.show();
    QApplication::processEvents();
    QImage image(bar->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (!bar->live()) state.SkipWithError("the bar is not live");
}
BENCHMARK(LiveBarRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
