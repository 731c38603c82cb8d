// The cue display canvas: one frame of a 20,000-word script at 1920x1080, plain and mirrored, at
// 60 and 120 px, with the current word moving every frame or at reading pace; the line layout after a width change;
// and ten minutes (QUILLARO_WINDOW_BENCH_SECONDS) in a real window on an X server, the session's
// ticker driving the glide while a fake recogniser hears the script at reading pace, beside a bare
// timer repainting a plain window for the same time. The window
// needs a DISPLAY (scripts/test-env gives its Xvfb); without one the frames draw offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchScript.h"
#include "CanvasRig.h"
#include "FakeSpeech.h"
#include "quillaro/kit/KitStyle.h"

using namespace quillaro;

namespace {

const std::string& script() {
    static const std::string text = bench::scriptText(20000);
    return text;
}

// The canvas in a window, timing when each frame's update has been painted and flushed.
class FrameClock : public QApplication {
public:
    using QApplication::QApplication;
    QObject* watched = nullptr;
    QElapsedTimer clock;
    std::vector<double> flushes;  // ms
    std::vector<double> frameTimes;  // ms spent painting and flushing each frame
    std::vector<double> paintTimes;  // ms of those spent in the canvas's paint event

    bool notify(QObject* receiver, QEvent* event) override {
        const bool frame = watched && event->type() == QEvent::UpdateRequest && receiver == watched;
        const bool paint = watched && event->type() == QEvent::Paint && receiver == watched;
        const double start = frame || paint ? now() : 0;
        const bool handled = QApplication::notify(receiver, event);
        if (frame) {
            flushes.push_back(now());
            frameTimes.push_back(flushes.back() - start);
        }
        if (paint) paintTimes.push_back(now() - start);
        return handled;
    }
    double now() const { return double(clock.nsecsElapsed()) / 1e6; }
};

FrameClock& application() {
    static int argc = 1;
    static char name[] = "bench-CueCanvasBench";
    static char* argv[] = {name, nullptr};
    static FrameClock* app = [] {
        // The test environment's X server when there is one (scripts/test-env), else offscreen.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("QUILLARO_XVFB_DISPLAY"))
            qputenv("DISPLAY", qgetenv("QUILLARO_XVFB_DISPLAY"));
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
        auto* app = new FrameClock(argc, argv);
        applyKitStyle();
        return app;
    }();
    return *app;
}

void BM_Frame(benchmark::State& state) {
    application();
    const double size = double(state.range(0));
    const bool mirrored = state.range(1) != 0;
    const int framesPerWord = int(state.range(2));
    test::CanvasRig rig(script());
    rig.settings.setFontSize(size);
    rig.settings.setMirrored(mirrored);
    auto canvas = rig.canvas();
    canvas->setAttribute(Qt::WA_DontShowOnScreen);
    canvas->resize(1920, 1080);
    canvas->show();
    QImage frame(1920, 1080, QImage::Format_RGB32);
    int token = 4000;
    rig.session.seek(token);
    canvas->render(&frame);
    QCoreApplication::processEvents();
    int frames = 0;
    for (auto _ : state) {
        // The current word moves on, onto the next line now and then.
        if (++frames % framesPerWord == 0) rig.session.seek(++token);
        canvas->render(&frame);
        QCoreApplication::processEvents();  // the strips rendered ahead for the coming lines
    }
    state.counters["strips"] = canvas->textColumn().strips().renders();
}
// A word every frame, and at reading pace (150 words a minute at 60 frames a second).
BENCHMARK(BM_Frame)
    ->ArgsProduct({{60, 120}, {0, 1}, {1, 24}})
    ->ArgNames({"px", "mirrored", "framesPerWord"})
    ->Unit(benchmark::kMillisecond);

void BM_LayoutAfterWidthChange(benchmark::State& state) {
    application();
    const Script text(script());
    LineCache cache;
    double width = 1792;
    for (auto _ : state) {
        width = width == 1792 ? 1791 : 1792;
        benchmark::DoNotOptimize(cache.lines(text, width, 60).size());
    }
    state.counters["lines"] = double(cache.cached().size());
}
BENCHMARK(BM_LayoutAfterWidthChange)->Unit(benchmark::kMillisecond);

double windowSeconds() {
    return qEnvironmentVariableIsSet("QUILLARO_WINDOW_BENCH_SECONDS")
               ? qEnvironmentVariable("QUILLARO_WINDOW_BENCH_SECONDS").toDouble()
               : 600;
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::size_t(double(values.size() - 1) * q)];
}
double p99(const std::vector<double>& values) { return quantile(values, 0.99); }
double p50(const std::vector<double>& values) { return quantile(values, 0.5); }

std::vector<double> gaps(const std::vector<double>& times) {
    std::vector<double> out;
    for (std::size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
    return out;
}

void BM_TenMinutesInAWindow(benchmark::State& state) {
    auto* app = &application();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server: run it through scripts/test-env");
        return;
    }
    const double seconds = windowSeconds();
    for (auto _ : state) {
        test::FakeSpeech speech;
        test::CanvasRig rig(script(), [&](CuelineSession::Services& services) {
            services.makeEngine = speech.factory();
            services.timeline = Timeline::system();
        });
        auto& session = rig.session;
        auto owned = rig.canvas();
        auto& canvas = *owned;
        canvas.resize(1920, 1080);
        canvas.show();
        QCoro::waitFor(session.start());
        rig.take.practise();

        std::vector<double> ticks;
        QObject::connect(&session, &CuelineSession::positionChanged,
                         [&] { ticks.push_back(double(app->clock.nsecsElapsed()) / 1e6); });
        // 150 words a minute: the heard tail grows by a word every 0.4 s. A recogniser hears only
        // words that can be said, so dashes and emoji are read with the next word, not as a word
        // of their own (heard alone, one would repeat the last transcript's match a beat later).
        std::vector<std::string> words;
        for (const auto& word : session.script().words())
            if (!word.tokenRange.isEmpty()) words.push_back(word.text);
        std::size_t heard = 0;
        QTimer reader;
        reader.setTimerType(Qt::PreciseTimer);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (heard >= words.size()) return;
            ++heard;
            std::string tail;
            for (std::size_t w = heard > 10 ? heard - 10 : 0; w < heard; ++w) tail += words[w] + " ";
            speech.say(tail);
        });
        app->watched = &canvas;
        app->clock.start();
        app->flushes.clear();
        app->frameTimes.clear();
        app->paintTimes.clear();
        reader.start(400);
        QTimer::singleShot(int(seconds * 1000), app, &QCoreApplication::quit);
        app->exec();
        app->watched = nullptr;
        session.stop();

        // A tick is answered by the first frame flushed after it and before the next tick.
        int late = 0, unanswered = 0;
        std::vector<double> latencies;
        std::size_t f = 0;
        for (std::size_t t = 0; t < ticks.size(); ++t) {
            while (f < app->flushes.size() && app->flushes[f] < ticks[t]) ++f;
            const double next = t + 1 < ticks.size() ? ticks[t + 1] : 1e300;
            if (f == app->flushes.size() || app->flushes[f] > next) {
                ++unanswered;
                continue;
            }
            latencies.push_back(app->flushes[f] - ticks[t]);
            if (latencies.back() > 2) ++late;
        }
        state.counters["ticks"] = double(ticks.size());
        state.counters["movesPerSecond"] = double(ticks.size()) / seconds;
        state.counters["frames"] = double(app->flushes.size());
        state.counters["late>2ms"] = late;
        state.counters["noFrame"] = unanswered;
        state.counters["p99ms"] = p99(gaps(app->flushes));
        state.counters["tickP99ms"] = p99(gaps(ticks));  // the ticker's own regularity, for comparison
        state.counters["latencyP50ms"] = p50(latencies);
        state.counters["latencyP99ms"] = p99(latencies);
        state.counters["frameP50ms"] = p50(app->frameTimes);
        state.counters["frameP99ms"] = p99(app->frameTimes);  // painting and flushing alone
        state.counters["paintP50ms"] = p50(app->paintTimes);
        state.counters["paintP99ms"] = p99(app->paintTimes);  // the canvas's own drawing
        state.counters["wordsHeard"] = double(heard);
    }
}
BENCHMARK(BM_TenMinutesInAWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The reference for the window's frame intervals: a plain window of the same size repainted by a
// bare 16 ms timer, flushed and timed the same way, for the same time.
void BM_BareTimerInAWindow(benchmark::State& state) {
    auto* app = &application();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server: run it through scripts/test-env");
        return;
    }
    for (auto _ : state) {
        QWidget window;
        window.resize(1920, 1080);
        window.show();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &window, qOverload<>(&QWidget::update));
        app->watched = &window;
        app->clock.start();
        app->flushes.clear();
        timer.start(16);
        QTimer::singleShot(int(windowSeconds() * 1000), app, &QCoreApplication::quit);
        app->exec();
        app->watched = nullptr;
        state.counters["frames"] = double(app->flushes.size());
        state.counters["p99ms"] = p99(gaps(app->flushes));
    }
}
BENCHMARK(BM_BareTimerInAWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
