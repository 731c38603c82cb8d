// The confetti burst on a hand-driven timeline: what a frame draws, when frames stop, and that
// nothing flies under Reduce Motion.

#include <QImage>
#include <QTest>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/ConfettiBurst.h"

using namespace quillaro;
using namespace std::chrono_literals;

namespace {

// Draws a ConfettiBurst into a transparent image and judges it by the pixels it painted. Time
// moves only when a test advances the ManualTimeline, so a burst can be held at a chosen moment
// and its waiting frames counted through pending(). The tests follow a burst from start to end and
// again after a restart, compare two bursts on one timeline, and cover a start in the future, no
// start, Reduce Motion and mouse clicks.
QImage drawn(ConfettiBurst& burst) {
    QImage image(burst.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which paintedPixels would count as confetti.
    image.fill(Qt::transparent);
    // Empty flags leave out the window background that render() draws by default; with it the
    // pixel count would no longer be the confetti's alone.
    burst.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

int paintedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

struct Rig {
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    ConfettiBurst burst{timeline};
    Rig() { burst.resize(1000, 1100); burst.setOrigin({500, 500}); }
};

}  // namespace

class ConfettiBurstTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, also when a check has failed and returned
    // early, so Reduce Motion cannot leak into the next test.
    void cleanup() { qunsetenv("QUILLARO_REDUCE_MOTION"); }

    void aBurstFliesForItsLifetimeAndThenItsFramesStop() {
        Rig rig;
        QCOMPARE(paintedPixels(drawn(rig.burst)), 0);
        rig.burst.start();
        QVERIFY(rig.burst.isRunning());
        rig.timeline->advance(1s);
        QVERIFY(std::abs(rig.burst.elapsed() - 1.0) < 0.02);
        // One frame is waiting: a running burst asks for its next frame without piling up several.
        QCOMPARE(rig.timeline->pending(), std::size_t(1));
        const int flying = paintedPixels(drawn(rig.burst));
        QVERIFY2(flying > 2000, qPrintable(QString::number(flying)));
        // Pieces in the palette's fixed colours are among them.
        const QImage one = drawn(rig.burst);
        bool yellow = false;
        // The comparison is exact and QColor makes the value opaque, so a blended edge pixel does
        // not match; it takes a pixel fully covered by a yellow piece.
        for (int y = 0; y < one.height() && !yellow; ++y)
            for (int x = 0; x < one.width() && !yellow; ++x) yellow = one.pixel(x, y) == QColor(0xF5B83D).rgba();
        QVERIFY(yellow);

        // 3.6 s after the start in all, which is past the lifetime.
        rig.timeline->advance(2600ms);
        QVERIFY(!rig.burst.isRunning());
        QCOMPARE(rig.timeline->pending(), std::size_t(0));
        QVERIFY(rig.burst.elapsed() >= Confetti::lifetime);
        QCOMPARE(paintedPixels(drawn(rig.burst)), 0);

        // A new start throws the burst again.
        rig.burst.start();
        // Time must count from the new start; counted from the first one, it would be past the
        // lifetime and nothing would be drawn.
        rig.timeline->advance(500ms);
        QVERIFY(paintedPixels(drawn(rig.burst)) > 0);
    }

    void burstsStartedTogetherMatchAndAFutureStartDrawsNothingYet() {
        Rig a;
        ConfettiBurst b(a.timeline);
        b.resize(a.burst.size());
        b.setOrigin(a.burst.origin());
        a.burst.start();
        b.start();
        a.timeline->advance(800ms);
        // The images must match pixel for pixel, so the pieces may depend on start time, size and
        // origin but not on the widget.
        QCOMPARE(drawn(a.burst), drawn(b));

        Rig later;
        // Starts at 1.0 s: at 0.5 s the burst counts as running but draws nothing, and at 1.5 s it
        // is half a second into its flight.
        later.burst.setStartedAt(later.timeline->uptime() + 1.0);
        later.timeline->advance(500ms);
        QVERIFY(later.burst.isRunning());
        QCOMPARE(paintedPixels(drawn(later.burst)), 0);
        later.timeline->advance(1s);
        QVERIFY(paintedPixels(drawn(later.burst)) > 0);
    }

    void noStartOrReduceMotionThrowsNothing() {
        Rig none;
        none.burst.setStartedAt(std::nullopt);
        QVERIFY(!none.burst.isRunning());
        QCOMPARE(none.timeline->pending(), std::size_t(0));

        qputenv("QUILLARO_REDUCE_MOTION", "1");
        Rig reduced;
        reduced.burst.start();
        QVERIFY(!reduced.burst.isRunning());
        QCOMPARE(reduced.timeline->pending(), std::size_t(0));
        reduced.timeline->advance(1s);
        QCOMPARE(paintedPixels(drawn(reduced.burst)), 0);
    }

    void clicksGoThroughTheBurstToWhatLiesBelow() {
        auto timeline = std::make_shared<ManualTimeline>();
        QWidget host;
        host.resize(400, 300);
        auto* below = new QWidget(&host);
        below->setGeometry(150, 100, 100, 60);
        auto* burst = new ConfettiBurst(timeline, &host);
        burst->setGeometry(host.rect());
        burst->raise();
        burst->start();
        // The point lies inside both widgets and the burst is on top, but childAt() passes over
        // widgets that are transparent for mouse events.
        QCOMPARE(host.childAt(200, 130), below);
    }
};

QUILLARO_WIDGET_TEST_MAIN(ConfettiBurstTests)
#include "ConfettiBurstTests.moc"
