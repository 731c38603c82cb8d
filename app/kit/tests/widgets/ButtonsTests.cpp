/*
 * Exercises the kit's buttons and the sheet backdrop as live widgets: hover, press, toggle and
 * disabled states, then screenshots in light and dark. Pointer crossings are sent as events, so
 * the real cursor is not needed. Colours are compared with palette values composited over the
 * window colour. Animated results are polled with waitUntil, while states that must change at once
 * are checked directly.
 */
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/RefreshButton.h"
#include "quillaro/kit/SheetBackdrop.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/kit/ToolbarIconButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Delivered synchronously, so the widget has handled the crossing when this returns. The same
// point is given in local, scene and global form as QEnterEvent requires.
void enter(QWidget* w) {
    QEnterEvent event(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &event);
}

void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// The colour at the middle of the button's rounded square, off its icon.
QColor faceOf(ToolbarIconButton& b) {
    const QImage image = b.grab().toImage();
    // Close to the left edge, where the icon doesn't cover the face.
    return colourAt(image, {4, 18});
}

}  // namespace

// Qt Test runs each private slot as a test, except cleanup. Q_OBJECT in a source file needs the
// moc include at the bottom.
class ButtonsTests : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test, even one that returned early from a failed QVERIFY, so Reduce Motion
    // can't leak into the next.
    void cleanup() { qunsetenv("QUILLARO_REDUCE_MOTION"); }

    void aToolbarButtonThatIsOnKeepsTheAccentUnderThePointer() {
        QWidget window;
        // The button's fills are translucent, so the window must paint a known base for the
        // expected colours to hold.
        window.setAutoFillBackground(true);
        auto* button = new ToolbarIconButton("Library", Symbol("sidebar.left"), "Show the library", {}, &window);
        window.resize(60, 60);
        window.show();
        const QColor base = AppPalette::window.resolved();
        button->setOn(true);
        QVERIFY(waitUntil([&] { return !button->hoverMotion().isRunning(); }));
        QVERIFY(waitUntil([&] { return sameColour(faceOf(*button), over(KitPaint::faded(AppPalette::accent.resolved(), 0.14), base)); }, 1000));
        enter(button);
        // The colour is already right before the hover begins, so polling would pass at once.
        // Waiting out the hover animation proves the colour survives it.
        QTest::qWait(Motion::hover().duration.count() + 50);
        QVERIFY(sameColour(faceOf(*button), over(KitPaint::faded(AppPalette::accent.resolved(), 0.14), base)));
        button->setOn(false);
        // No leave was sent, so the button is still hovered and shows the hover fill instead of
        // the bare window.
        QVERIFY(waitUntil([&] { return sameColour(faceOf(*button), over(AppPalette::fill.resolved(), base)); }, 1000));
        QVERIFY(button->isCheckable());
        QCOMPARE(button->accessibleName(), QStringLiteral("Library"));
    }

    void togglingFadesAndHoveringSprings() {
        ToolbarIconButton button("Camera", Symbol("video"), "Show the camera");
        button.show();
        enter(&button);
        // Checked straight after the event: hovering must start the animation immediately.
        QVERIFY(button.hoverMotion().isRunning());
        QCOMPARE(button.hoverMotion().animation().duration(), int(Motion::hover().duration.count()));
        QCOMPARE(button.hoverMotion().animation().easingCurve(), Motion::hover().curve);
        // Without this leave, the next enter would not be a fresh change of hover state.
        leave(&button);
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        enter(&button);
        // 200 ms is the length of the reduced token, picked up when the new hover starts.
        QCOMPARE(button.hoverMotion().animation().duration(), 200);
    }

    void aDisabledSheetButtonIsFadedAndDead() {
        for (auto kind : {SheetButton::Kind::primary, SheetButton::Kind::quiet}) {
            int presses = 0;
            SheetButton button("Continue", kind, false, [&] { ++presses; });
            button.setEnabled(false);
            button.show();
            QTest::mouseClick(&button, Qt::LeftButton);
            QCOMPARE(presses, 0);
            // Compared without waiting, because the fade for a disabled button is not animated.
            QCOMPARE(button.opacity(), 0.45);
        }
    }

    void sheetButtonsPressDownAndQuietOnesFillOnlyWhenTouched() {
        QWidget window;
        window.setAutoFillBackground(true);
        auto* quiet = new SheetButton("Not now", SheetButton::Kind::quiet, false, {}, &window);
        window.resize(200, 60);
        window.show();
        const QColor base = AppPalette::window.resolved();
        const QPoint edge(quiet->width() / 2, 4);  // inside the capsule, off the text
        // At rest a quiet button paints no fill, so the window colour shows through.
        QVERIFY(sameColour(colourAt(quiet->grab().toImage(), edge), base));
        enter(quiet);
        QVERIFY(waitUntil([&] { return sameColour(colourAt(quiet->grab().toImage(), edge), over(AppPalette::fill.resolved(), base)); }, 1000));
        QTest::mousePress(quiet, Qt::LeftButton);
        // The scale is animated, so it is polled to within 0.002 of the pressed size.
        QVERIFY(waitUntil([&] { return std::abs(quiet->scale() - 0.97) < 0.002; }, 1000));
        QTest::mouseRelease(quiet, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return std::abs(quiet->scale() - 1.0) < 0.002; }, 1000));
    }

    void aFullWidthSheetButtonSpansItsRow() {
        QWidget card;
        auto* column = new QVBoxLayout(&card);
        auto* button = new SheetButton("Start reading with a very long title that cannot fit", SheetButton::Kind::primary, true);
        column->addWidget(button);
        card.resize(240, 80);
        card.show();
        // Lets the layout assign the button's geometry before it is measured.
        QApplication::processEvents();
        // The title is wider than the card, yet the button must take the row's width and not push
        // past the margins.
        QCOMPARE(button->width(), 240 - column->contentsMargins().left() - column->contentsMargins().right());
        QVERIFY(button->height() >= 40);
    }

    void pressingRefreshTwiceRunsTwiceAndSpinsOnce() {
        // Time on this timeline moves just when the test advances it, so the spin's end doesn't
        // depend on machine speed.
        auto timeline = std::make_shared<ManualTimeline>();
        int runs = 0;
        RefreshButton button("Look again", [&] { ++runs; }, nullptr, timeline);
        button.show();
        button.click();
        QVERIFY(button.spinning());
        timeline->advance(std::chrono::milliseconds(200));
        button.click();
        // The action runs for each click, including the one made while the button is spinning.
        QCOMPARE(runs, 2);
        QCOMPARE(timeline->pending(), 1u);  // no second wait
        // This makes 460 ms since the first click but 260 since the second, so the second click
        // must not have restarted the wait.
        timeline->advance(std::chrono::milliseconds(260));
        QVERIFY(!button.spinning());
        // Its turn is its own ease-in-out, even under Reduce Motion.
        qputenv("QUILLARO_REDUCE_MOTION", "1");
        button.click();
        QTest::qWait(20);
        // The manual timeline is not advanced here; the turn is drawn by an animation on real
        // time.
        QVERIFY(waitUntil([&] { return button.turn() > 0; }));
    }

    void theInkLinkUnderlinesUnderThePointerAndDimsWhileHeld() {
        QWidget window;
        window.setAutoFillBackground(true);
        auto* link = new InkLinkButton("Show last recording", AppPalette::accent, {}, &window);
        link->move(10, 10);
        link->resize(link->sizeHint());
        window.resize(220, 50);
        window.show();
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!link->underlined());
        enter(link);
        QVERIFY(link->underlined());
        QTest::mousePress(link, Qt::LeftButton);
        // The dimming is immediate, so no wait is needed between the press and the check.
        QCOMPARE(link->inkOpacity(), 0.6);
        QTest::mouseRelease(link, Qt::LeftButton);
        QCOMPARE(link->inkOpacity(), 1.0);
        leave(link);
        QVERIFY(!link->underlined());
    }

    void theBackdropRecedesInOneSpring() {
        QWidget content;
        SheetBackdrop* backdrop = new SheetBackdrop(&content);
        // The widget takes ownership of the effect, so it must not be deleted here.
        content.setGraphicsEffect(backdrop);
        backdrop->setActive(true);
        QVERIFY(waitUntil([&] { return backdrop->depth() > 0; }));
        // An exact comparison works because the standard spring ends at precisely 1. The extra 500
        // ms allows for a slow machine.
        QVERIFY(waitUntil([&] { return backdrop->depth() == 1.0; }, int(Motion::standard().duration.count()) + 500));
        backdrop->setActive(false);
        QVERIFY(waitUntil([&] { return backdrop->depth() == 0.0; }, int(Motion::standard().duration.count()) + 500));
    }

    void theButtonsLookRightInBothAppearances() {
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&sheet);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(12);
        auto* bar = new QHBoxLayout;
        // Created without a parent; adding the row to the sheet's column hands these buttons to
        // the sheet.
        auto* on = new ToolbarIconButton("Library", Symbol("sidebar.left"), "Hide the library");
        on->setOn(true);
        bar->addWidget(on);
        bar->addWidget(new ToolbarIconButton("Camera", Symbol("video"), "Show the camera"));
        bar->addWidget(new ToolbarIconButton("AI", Symbol("sparkles"), "Show the assistant"));
        bar->addWidget(new RefreshButton("Look again", {}));
        bar->addStretch();
        column->addLayout(bar);
        auto* primary = new SheetButton("Continue", SheetButton::Kind::primary, true);
        column->addWidget(primary);
        column->addWidget(new SheetButton("Not now", SheetButton::Kind::quiet, true));
        column->addWidget(new InkLinkButton("Show last recording", AppPalette::accent), 0, Qt::AlignLeft);
        sheet.resize(320, sheet.sizeHint().height());
        // Lets the toggle's fade finish, so both captures show a settled state.
        QTest::qWait(Motion::fade().duration.count() + 50);
        const auto shots = captureLightAndDark(sheet, "kit", "buttons");
        // 24 in from the left at mid height lies on the fill and clear of the centred label; mapTo
        // turns it into sheet coordinates.
        const QPoint fill = primary->mapTo(&sheet, QPoint(24, primary->height() / 2));
        QVERIFY(sameColour(colourAt(shots.light, fill), AppPalette::accent.resolved(AppAppearanceScheme::light)));
        QVERIFY(sameColour(colourAt(shots.dark, fill), AppPalette::accent.resolved(AppAppearanceScheme::dark)));
        // The label on the primary fill is drawn in onAccent.
        const QRect label = QRect(primary->mapTo(&sheet, QPoint()), primary->size());
        // Antialiased text has few pixels of the pure colour, hence the wide tolerance and a
        // modest count.
        QVERIFY(pixelsLike(shots.dark, label, AppPalette::onAccent.resolved(AppAppearanceScheme::dark), 30) > 20);
    }

    void theBackdropLooksRightInBothAppearances() {
        QWidget window;
        window.setAutoFillBackground(true);
        auto* content = new QWidget(&window);
        auto* column = new QVBoxLayout(content);
        column->addWidget(new SheetButton("Behind the sheet", SheetButton::Kind::primary, true));
        column->addWidget(new SheetButton("Also behind", SheetButton::Kind::quiet, true));
        auto* backdrop = new SheetBackdrop(content);
        content->setGraphicsEffect(backdrop);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(content);
        window.resize(300, 140);
        backdrop->setActive(true);
        // Captures must wait for full depth, or the dimming would be caught part way.
        QVERIFY(waitUntil([&] { return backdrop->depth() == 1.0; }, 2000));
        const auto shots = captureLightAndDark(window, "kit", "sheet-backdrop");
        // Dimmed: the window colour under black at 0.18.
        const QColor dimmed = over(QColor::fromRgbF(0, 0, 0, 0.18), AppPalette::window.resolved(AppAppearanceScheme::light));
        // The light window's red is 247, so black at 0.18 leaves about 247 × 0.82, or 203. The
        // point lies near the bottom edge, below the buttons.
        QVERIFY(sameColour(colourAt(shots.light, {150, 136}), dimmed, 6));
    }
};

QUILLARO_WIDGET_TEST_MAIN(ButtonsTests)
#include "ButtonsTests.moc"
