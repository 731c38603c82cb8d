/*
 * Checks animated values set inside and outside a motion, set off directly, set pulsing, and held
 * back until their view has settled. The first three cases run on real time, polling until the
 * motion ends where its end matters. The settling cases use a timeline advanced by hand, so the
 * moment a view counts as settled is reached without waiting.
 */
#include <QTest>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/kit/SettledMotion.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

class MotionValueTests : public QObject {
    Q_OBJECT
private slots:
    void aChangeInsideWithMotionAnimatesAndOneOutsideJumps() {
        QWidget owner;
        MotionValue v(&owner);
        v.set(1);
        QVERIFY(!v.isRunning());
        QCOMPARE(v.value(), 1.0);
        withMotion(Motion::fast(), [&] { v.set(0); });
        QVERIFY(v.isRunning());
        QCOMPARE(v.animation().duration(), 140);
        // A value set back to where it is heading changes nothing.
        v.animate(0, Motion::bouncy());
        // Still 140 from the fast motion, so the running animation was not set up afresh for the
        // second call.
        QCOMPARE(v.animation().duration(), 140);
    }

    void aMotionSetOffReportsOnlyItsOwnSteps() {
        QWidget owner;
        MotionValue v(&owner);
        v.animateExactly(1, Motion::fast());
        // The first motion has to run out before the connection is made, or its late steps would
        // land in seen.
        QVERIFY(waitUntil([&] { return !v.isRunning(); }));
        std::vector<double> seen;
        connect(&v, &MotionValue::valueChanged, [&](double value) { seen.push_back(value); });
        // No event loop runs between this call and the check of seen, so the first report must
        // come from inside the call.
        v.animateExactly(0, Motion::fast());
        // No jump to the target before the motion: it starts where the value stood.
        QVERIFY(!seen.empty());
        QCOMPARE(seen.front(), 1.0);
        QVERIFY(waitUntil([&] { return !v.isRunning(); }));
        QCOMPARE(seen.back(), 0.0);
    }

    void aPulseNeverStartsUnderReduceMotion() {
        QWidget owner;
        MotionValue ring(&owner);
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        QVERIFY(!ring.startRepeating(Motion::pulse()));
        QVERIFY(!ring.isRunning());
        qputenv("QUILLARO_REDUCE_MOTION", "0");
        // The same ring was refused a moment ago, so the setting is looked up again at each start.
        QVERIFY(ring.startRepeating(Motion::pulse()));
        QCOMPARE(ring.animation().loopCount(), -1);
        QCOMPARE(ring.animation().duration(), 1600);
        QCOMPARE(ring.animation().direction(), QAbstractAnimation::Forward);
        qunsetenv("QUILLARO_REDUCE_MOTION");
    }

    void aSettledValueAnimatesOnlyOnceTheViewHasBeenShownAWhile() {
        auto timeline = std::make_shared<ManualTimeline>();
        QWidget view;
        SettledMotion selection(&view, 0, timeline);
        view.show();
        timeline->advance(std::chrono::milliseconds(300));
        // 300 ms after showing is too soon, so the value jumps straight to 1; 100 ms later the
        // view counts as settled and the next change is animated.
        selection.animate(1, Motion::standard());
        QVERIFY(!selection.motion().isRunning());
        QCOMPARE(selection.value(), 1.0);
        timeline->advance(std::chrono::milliseconds(100));
        QVERIFY(selection.settled());
        selection.animate(0, Motion::standard());
        QVERIFY(selection.motion().isRunning());
        QCOMPARE(selection.motion().animation().duration(), int(Motion::standard().duration.count()));
    }

    void aViewGoneBeforeItSettledLeavesNothingBehind() {
        auto timeline = std::make_shared<ManualTimeline>();
        auto view = std::make_unique<QWidget>();
        // No pointer is kept, so the view is all this object hangs on, and the view goes before
        // the clock reaches 500 ms.
        new SettledMotion(view.get(), 0, timeline);
        view->show();
        view.reset();
        timeline->advance(std::chrono::milliseconds(500));  // the wake-up finds nothing
        QCOMPARE(timeline->pending(), 0u);
    }
};

QUILLARO_WIDGET_TEST_MAIN(MotionValueTests)
#include "MotionValueTests.moc"
