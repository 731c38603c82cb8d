// The level bar and the voice bars: what they draw at known levels, their fade and timer, and
// what screen readers hear.

#include <QAccessible>
#include <QTest>

#include <memory>

#include "PaneHost.h"
#include "quillaro/camera/LevelBars.h"
#include "quillaro/camera/LevelMeterBar.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A point of the view in the host's picture.
QPoint at(QWidget* view, QWidget& host, QPoint point) {
    // mapTo needs the host to be an ancestor of the view, so a view has to be in its PaneHost
    // before its pixels are looked up.
    return view->mapTo(&host, point);
}

// How many rows of the column hold the bars' white, over the dark surface.
int paintedHeight(const QImage& shot, QWidget* bars, QWidget& host, int column) {
    // One pixel is sampled per row. The dark surface 0x28282C has a lightness of 42 and stays well
    // under the limit of 150. The result is a whole number while bar heights often are not, so
    // callers compare with a tolerance of a row or a little more.
    int rows = 0;
    for (int y = 0; y < LevelBars::rowHeight; ++y) {
        if (colourAt(shot, at(bars, host, {column, y})).lightness() > 150) ++rows;
    }
    return rows;
}

// Heights at factor 1, which the tests multiply by the factor they expect: at 0.25 the middle bar
// of 22 stands 5.5 high, at 0.7 it stands 15.4. An entry taller than LevelBars::rowHeight could
// not be measured, since paintedHeight looks no further down.
const std::vector<double> takeBarHeights{10, 18, 22, 14, 8};

}  // namespace

// Time passes in two ways here. The level bar's fade runs in real time and is waited for, while
// the voice bars step on a ManualTimeline that the test advances itself. Reduce Motion is switched
// through an environment variable that belongs to the whole process, so it has to be unset again
// before other checks rely on normal motion.
class LevelTests : public QObject {
    Q_OBJECT
private slots:
    void theBarFillsTheGradientUpToTheLevel() {
        auto* empty = new LevelMeterBar;
        auto* half = new LevelMeterBar;
        auto* full = new LevelMeterBar;
        auto* dimmed = new LevelMeterBar;
        half->setLevel(0.5);
        full->setLevel(1.0);
        dimmed->setLevel(0.5);
        dimmed->setDimmed(true);
        PaneHost host({empty, half, full, dimmed});
        host.show();
        // Without this wait the grab could catch the fill at some opacity between 1 and 0.15, and
        // the faint colour below would not match.
        QVERIFY(waitUntil([&] { return !dimmed->fade().isRunning(); }, 2000));
        const auto shots = captureLightAndDark(host, "camera", "level-bar");
        for (const auto& [shot, scheme] : {std::pair{&shots.light, AppAppearanceScheme::light},
                                           std::pair{&shots.dark, AppAppearanceScheme::dark}}) {
            const QColor pane = AppPalette::sidebar.resolved(scheme);
            const QColor track = over(AppPalette::hairline.resolved(scheme), pane);
            const QColor green = AppPalette::green.colour();
            // Measured on one bar and used for all four, which relies on the host giving them
            // equal widths.
            const int w = half->width();
            // Level 0: only the track.
            QVERIFY(sameColour(colourAt(*shot, at(empty, host, {w / 4, 4})), track));
            QVERIFY(sameColour(colourAt(*shot, at(empty, host, {w * 3 / 4, 4})), track));
            // Half: green to the middle, the track after it.
            QVERIFY(sameColour(colourAt(*shot, at(half, host, {w / 4, 4})), green));
            // Three pixels to either side of the middle keep the samples off a blended edge, yet
            // still pin the end of the fill to half the width. Row 4 is the middle of the bar's 8
            // pixels.
            QVERIFY(sameColour(colourAt(*shot, at(half, host, {w / 2 - 3, 4})), green));
            QVERIFY(sameColour(colourAt(*shot, at(half, host, {w / 2 + 3, 4})), track));
            // Full: the whole gradient, green into yellow into red.
            QVERIFY(sameColour(colourAt(*shot, at(full, host, {w / 4, 4})), green));
            // The tolerance widens along the gradient, because a sample there comes near the named
            // colour without having to hit it: five pixels before the end the mix may still be on
            // its way to red.
            QVERIFY(sameColour(colourAt(*shot, at(full, host, {int(w * 0.85), 4})), AppPalette::yellow.colour(), 12));
            QVERIFY(sameColour(colourAt(*shot, at(full, host, {w - 5, 4})), AppPalette::red.colour(), 40));
            // Dimmed: the fill at 15 % over the track.
            const QColor faint = over(QColor::fromRgbF(green.redF(), green.greenF(), green.blueF(), 0.15), track);
            QVERIFY(sameColour(colourAt(*shot, at(dimmed, host, {w / 4, 4})), faint, 4));
        }
        QCOMPARE(half->height(), 8);
    }

    void dimmingFadesWithTheKitsFadeOrItsReduceMotionStandIn() {
        LevelMeterBar bar;
        bar.setLevel(0.6);
        bar.setDimmed(true);
        QVERIFY(bar.fade().isRunning());
        QCOMPARE(bar.fade().animation().duration(), 250);
        QCOMPARE(bar.fade().target(), LevelMeterBar::dimmedOpacity);
        // The duration is settled when setDimmed starts the fade, so the variable has to be set
        // before the second call. That call also turns round a fade that has barely begun: the
        // target goes from dimmedOpacity back to 1.0, and the duration from 250 to 200.
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        bar.setDimmed(false);
        QCOMPARE(bar.fade().animation().duration(), 200);
        QCOMPARE(bar.fade().target(), 1.0);
        qunsetenv("QUILLARO_REDUCE_MOTION");
        const MotionValue& fade = bar.fade();
        QVERIFY(waitUntil([&] { return !fade.isRunning(); }, 2000));
        QCOMPARE(bar.fillOpacity(), 1.0);
    }

    void screenReadersHearOneElementWithThePercent() {
        LevelMeterBar bar;
        bar.show();
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&bar);
        QVERIFY(element);
        QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Microphone level"));
        QCOMPARE(element->childCount(), 0);
        // The percent is cut down, not rounded: 0.427 reads 42 and 0.999 reads 99, which keeps 100
        // for a full level.
        for (const auto& [level, value] : {std::pair{0.427, "42 percent"}, std::pair{0.999, "99 percent"},
                                           std::pair{1.0, "100 percent"}, std::pair{0.0, "0 percent"}}) {
            bar.setLevel(level);
            // The same interface is asked each time, so the value has to be read from the bar at
            // the moment of asking.
            QCOMPARE(element->text(QAccessible::Value), QString::fromUtf8(value));
        }
    }

    void theBarsStandStillUntilTheVoiceIsHeardAndThenStepOnTheTimeline() {
        auto timeline = std::make_shared<ManualTimeline>();
        auto* bars = new LevelBars(takeBarHeights, timeline);
        // Both schemes get the same dark surface, so paintedHeight's limit holds whichever scheme
        // is in force.
        PaneHost host({bars}, 120, AppPalette::dynamic(0x28282C, 0x28282C));
        host.show();
        // Five bars of 3 pixels with four gaps of 3 between them make 27.
        QCOMPARE(bars->size(), QSize(5 * 3 + 4 * 3, 22));
        QVERIFY(!bars->isStepping());
        QCOMPARE(timeline->pending(), 0u);
        const QImage still = host.grab().toImage();
        // Each bar and its gap take 6 pixels, so i * 6 + 1 is the middle column of bar i: bar 2
        // covers columns 12 to 14 and is sampled at 13.
        for (int i = 0; i < 5; ++i) QVERIFY(std::abs(paintedHeight(still, bars, host, i * 6 + 1) - takeBarHeights[i] * 0.25) <= 1);

        const double start = timeline->uptime();
        bars->setActive(true);
        QVERIFY(bars->isStepping());
        QCOMPARE(timeline->pending(), 1u);
        timeline->advanceSeconds(0.12);
        QCOMPARE(bars->frameTime(), start + 0.12);
        // The step that just ran has booked its successor, and one only: stepping goes on without
        // piling up.
        QCOMPARE(timeline->pending(), 1u);
        QApplication::processEvents();
        const QImage moving = host.grab().toImage();
        for (int i = 0; i < 5; ++i) {
            // The expected height comes from LevelBars::factor at the stepped time, so this ties
            // the drawing to that function and leaves the shape of its curve unchecked.
            const double expected = takeBarHeights[i] * LevelBars::factor(i, true, false, start + 0.12);
            QVERIFY2(std::abs(paintedHeight(moving, bars, host, i * 6 + 1) - expected) <= 1.5, qPrintable(QString::number(i)));
        }
        timeline->advanceSeconds(0.05);
        QCOMPARE(bars->frameTime(), start + 0.12);  // steps, not a frame every pass

        bars->setActive(false);
        QVERIFY(!bars->isStepping());
        // Long enough for several steps: one left booked by setActive(false) would run here and
        // move frameTime.
        timeline->advanceSeconds(1);
        QCOMPARE(timeline->pending(), 0u);
        QCOMPARE(bars->frameTime(), start + 0.12);
    }

    void underReduceMotionTheActiveBarsStandAtSeventyPercent() {
        auto timeline = std::make_shared<ManualTimeline>();
        // setActive looks at Reduce Motion when it is called, so calm is started while the
        // variable is set and moving after it is cleared.
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        auto* still = new LevelBars({}, timeline);
        auto* calm = new LevelBars(takeBarHeights, timeline);
        auto* idle = new LevelBars(takeBarHeights, timeline);
        calm->setActive(true);
        QVERIFY(!calm->isStepping());
        QCOMPARE(timeline->pending(), 0u);
        qunsetenv("QUILLARO_REDUCE_MOTION");
        auto* moving = new LevelBars(takeBarHeights, timeline);
        moving->setActive(true);
        timeline->advanceSeconds(0.36);
        PaneHost host({still, idle, calm, moving}, 120, AppPalette::dynamic(0x28282C, 0x28282C));
        // Set again so that calm is painted under Reduce Motion. The timeline stands still
        // meanwhile, so moving takes no step and is still stepping after the grab.
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        const auto shots = captureLightAndDark(host, "camera", "level-bars");
        qunsetenv("QUILLARO_REDUCE_MOTION");
        // With no bars there are no gaps either: counting gaps as bars minus one would give a
        // width of -3.
        QCOMPARE(still->size(), QSize(0, 22));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(std::abs(paintedHeight(shots.light, calm, host, i * 6 + 1) - takeBarHeights[i] * 0.7) <= 1);
            QVERIFY(std::abs(paintedHeight(shots.dark, idle, host, i * 6 + 1) - takeBarHeights[i] * 0.25) <= 1);
        }
        // Reduce Motion turned on while the bars move: the next step stops them.
        QVERIFY(moving->isStepping());
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        timeline->advanceSeconds(0.12);
        qunsetenv("QUILLARO_REDUCE_MOTION");
        QVERIFY(!moving->isStepping());
        QCOMPARE(timeline->pending(), 0u);
    }
};

QUILLARO_WIDGET_TEST_MAIN(LevelTests)
#include "LevelTests.moc"
