/*
 * Drives a real window with a synthetic pointer to check that a drag area moves its window and
 * reports the move, then checks the window fill that the chrome applies. The drag tests each build
 * a fresh panel, wait until it is exposed, and send move, press and release in that order, polling
 * the area's drag state between steps. The panel's callback collects the windows it is told about,
 * so a test can count reports as well as compare positions.
 */
#include <QTest>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/WindowChrome.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A small panel moved by its header, as the controller panel is.
struct Panel {
    // Parent of the drag area and the chrome, so both raw allocations are deleted with it.
    QWidget window;
    WindowDragArea* area;
    std::vector<QWidget*> moved;

    Panel() {
        // The callback captures this panel's address, so the panel has to stay in place while the
        // area lives.
        area = new WindowDragArea([this](QWidget* w) { moved.push_back(w); }, &window);
        area->setGeometry(0, 0, 240, 40);
        new WindowChrome(&window);
        window.resize(240, 160);
        window.move(300, 200);
        window.show();
        window.activateWindow();
    }
    QPoint areaPoint(QPoint local) const { return area->mapToGlobal(local); }
};

}  // namespace

class WindowDragAreaTests : public QObject {
    Q_OBJECT
private slots:
    void draggingMovesTheWindowAndTellsOnceAfterTheRelease() {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        QTest::qWait(200);
        // Read only after the wait, so that a late placement by the window manager is not counted
        // as travel.
        const QPoint before = panel.window.pos();
        const QPoint grab = panel.areaPoint({120, 20});
        QVERIFY(Pointer::moveTo(grab));
        QVERIFY(waitUntil([&] { return panel.area->underMouse(); }));
        QCOMPARE(panel.area->cursor().shape(), Qt::OpenHandCursor);
        QVERIFY(Pointer::press());
        QVERIFY(waitUntil([&] { return panel.area->isDragging(); }));
        QCOMPARE(panel.area->cursor().shape(), Qt::ClosedHandCursor);
        // The last step lands at 8 * 15 = 120 across and 8 * 10 = 80 down from the grab point, the
        // travel expected at the end.
        for (int step = 1; step <= 8; ++step) {
            QVERIFY(Pointer::moveTo(grab + QPoint(step * 15, step * 10)));
            QTest::qWait(30);
        }
        QVERIFY(Pointer::release());
        // The end is noticed by the first pointer event after the window manager lets go.
        QVERIFY(Pointer::moveTo(grab + QPoint(121, 81)));
        QVERIFY(waitUntil([&] { return !panel.area->isDragging(); }));
        QVERIFY(waitUntil([&] { return panel.window.pos() != before; }));
        QCOMPARE(panel.moved.size(), 1u);
        QCOMPARE(panel.moved.front(), &panel.window);
        QCOMPARE(panel.area->cursor().shape(), Qt::OpenHandCursor);
        // Counting again after a pause catches a second report that arrives late.
        QTest::qWait(200);
        QCOMPARE(panel.moved.size(), 1u);
        const QPoint travel = panel.window.pos() - before;
        QVERIFY2(std::abs(travel.x() - 120) <= 2 && std::abs(travel.y() - 80) <= 2,
                 qPrintable(QStringLiteral("moved by %1,%2").arg(travel.x()).arg(travel.y())));
    }

    void aClickWithoutMovementMovesNothingAndTellsNothing() {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        QTest::qWait(200);
        const QPoint before = panel.window.pos();
        QVERIFY(Pointer::moveTo(panel.areaPoint({60, 20})));
        QVERIFY(Pointer::press());
        // The press alone has to start the drag state, before any movement.
        QVERIFY(waitUntil([&] { return panel.area->isDragging(); }));
        QVERIFY(Pointer::release());
        QVERIFY(Pointer::moveTo(panel.areaPoint({61, 20})));
        QVERIFY(waitUntil([&] { return !panel.area->isDragging(); }));
        QCOMPARE(panel.window.pos(), before);
        QVERIFY(panel.moved.empty());
    }

    void theChromeStylesEveryWindowItEnters() {
        QWidget first, second;
        auto* chrome = new WindowChrome(&first);
        first.resize(120, 80);
        first.show();
        // Reparenting hides a widget in Qt, hence the explicit show. The first window must keep
        // its fill after the chrome has left.
        chrome->setParent(&second);
        chrome->show();
        second.resize(120, 80);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // Both keep the palette's window colour, and a flip recolours both with no further call.
        for (QWidget* w : {&first, &second}) {
            QVERIFY(w->autoFillBackground());
            QCOMPARE(w->backgroundRole(), QPalette::Window);
        }
        const auto shots = captureLightAndDark(second, "kit", "window-chrome");
        // The sampled point is the middle of the 120 by 80 window.
        QVERIFY(sameColour(colourAt(shots.light, {60, 40}), AppPalette::window.resolved(AppAppearanceScheme::light), 0));
        QVERIFY(sameColour(colourAt(shots.dark, {60, 40}), AppPalette::window.resolved(AppAppearanceScheme::dark), 0));
    }
};

QUILLARO_WIDGET_TEST_MAIN(WindowDragAreaTests)
#include "WindowDragAreaTests.moc"
