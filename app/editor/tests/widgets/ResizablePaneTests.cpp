// A side pane's frame: each drag movement writes the shown width less the movement, held to the
// pane's range, and nothing for no movement; the frame is the strip and the content at the shown
// width, with the hairline on the content's leading edge.

#include <QTest>

#include <optional>

#include "quillaro/editor/ResizablePane.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/PaneGroup.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Stands in for the pane's owner: the pane reads the stored width through one callback and writes
// it through the other, which also counts the writes. Both callbacks capture this, so a Frame must
// stay where it was built. The width and the content are declared before the pane because its
// constructor is given them.
struct Frame {
    double stored;
    int writes = 0;
    QWidget* content = new QWidget;
    ResizablePane pane;
    Frame(double width, std::optional<double> shown, SidePanes::WidthRange range = SidePanes::widthRange(SidePane::ai))
        : stored(width),
          pane({[this] { return stored; }, [this](double w) { stored = w; ++writes; }}, range, content) {
        pane.setShown(shown);
    }
};

}  // namespace

class ResizablePaneTests : public QObject {
    Q_OBJECT
private slots:
    // Leftward movement is negative and widens the pane. From 560, -100 gives 660, held to 600;
    // from 400, 300 gives 100, held to 340.
    void aDragWritesTheShownWidthLessTheMovementWithinTheRange() {
        const struct {
            const char* name;
            double width;
            // When set, this is the width on screen and the drag starts from it: stored 560 but
            // shown 360, a movement of -10 writes 370, not 570.
            std::optional<double> shown;
            double delta;
            std::optional<double> written;
        } cases[] = {
            {"left widens, up to the upper bound", 560, std::nullopt, -100, 600},
            {"right narrows, down to the lower bound", 400, std::nullopt, 300, 340},
            {"inside the range", 400, std::nullopt, -25.5, 425.5},
            {"from the shown width, not the stored one", 560, 360, -10, 370},
            {"shown narrower, dragged narrower still", 560, 360, 50, 340},
            {"a stored width beyond the range starts from what shows", 800, 600, 20, 580},
            {"no horizontal movement writes nothing", 400, std::nullopt, 0, std::nullopt},
        };
        for (const auto& c : cases) {
            Frame frame(c.width, c.shown);
            frame.pane.drag(c.delta);
            // Exactly one write per movement, and none for zero, so a still pointer does not store
            // a width again.
            QVERIFY2(frame.writes == (c.written ? 1 : 0), c.name);
            if (c.written) QVERIFY2(qFuzzyCompare(frame.stored, *c.written), c.name);
        }
    }

    void theStripReportsEachMovementOfARealDrag() {
        Frame frame(400, std::nullopt);
        frame.pane.resize(frame.pane.width(), 300);
        frame.pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame.pane));
        QCOMPARE(frame.pane.width(), ResizablePane::handleWidth + 400);
        QCOMPARE(frame.content->geometry(), QRect(10, 0, 400, 300));
        PaneDivider* strip = frame.pane.divider();
        QCOMPARE(strip->geometry(), QRect(0, 0, 10, 300));
        // The press at x 5 is the origin of the drag. The moves to -5 and -35 are movements of -10
        // and -30, which take 400 to 410 and then 440; the last move changes y alone.
        QTest::mousePress(strip, Qt::LeftButton, {}, {5, 50});
        for (const QPoint at : {QPoint(-5, 50), QPoint(-35, 52), QPoint(-35, 90)}) {
            // A move event names no button of its own, so the held left button is passed in the
            // buttons argument.
            QMouseEvent move(QEvent::MouseMove, at, strip->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(strip, &move);
        }
        QTest::mouseRelease(strip, Qt::LeftButton, {}, {-35, 90});
        QCOMPARE(frame.writes, 2);  // the vertical movement wrote nothing
        QCOMPARE(frame.stored, 440.0);
        // The owner lays the pane out again with the stored width.
        frame.pane.setShown(std::nullopt);
        // The drag changes the stored width, and the content follows once setShown is called.
        QCOMPARE(frame.content->width(), 440);
    }

    void screenshot() {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(330, 200);
        double stored = 300;
        auto* content = new QWidget;
        auto* pane = new ResizablePane({[&] { return stored; }, [&](double w) { stored = w; }},
                                       SidePanes::widthRange(SidePane::sound), content, &window);
        // The pane is 310 wide, 10 for the strip and 300 for the content, so at x 20 it ends at
        // the window's right edge. The strip covers 20 to 29, the hairline is at 30 and the plain
        // pane colour follows, which fixes the points sampled below.
        pane->setGeometry(20, 0, pane->width(), 200);
        window.show();
        const Screenshots shots = captureLightAndDark(window, "editor", "resizable-pane");
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            // Taken at x 5, left of the pane, as the colour the strip has to let through.
            const QColor background = colourAt(image, {5, 100});
            // The strip shows what lies behind it; the pane colour starts after it, under a hairline.
            QVERIFY(sameColour(colourAt(image, {25, 100}), background));
            QVERIFY(sameColour(colourAt(image, {30, 100}), over(AppPalette::hairline.resolved(scheme),
                                                                AppPalette::sidebar.resolved(scheme))));
            QVERIFY(sameColour(colourAt(image, {40, 100}), AppPalette::sidebar.resolved(scheme)));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(ResizablePaneTests)
#include "ResizablePaneTests.moc"
