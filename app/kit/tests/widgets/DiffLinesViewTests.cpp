// The diff rows on screen: their colours and strike in both appearances, the staggered entrance,
// a selection across rows and its copy, and the rows laid out only as they come into view.

#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "quillaro/core/LineDiff.h"
#include "quillaro/kit/DiffLinesView.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The rows on a strip of side pane.
class Host : public QWidget {
public:
    explicit Host(std::vector<DiffLine> lines, QSize size = {340, 300}) : view(new DiffLinesView(std::move(lines))) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        resize(size);
    }
    DiffLinesView* view;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppPalette::sidebar.resolved());
    }
};

const char* older = "The first line stays.\nThis line goes away for good.\nA line that is changed.\n\nThe end.";
const char* newer = "The first line stays.\nA line that was changed.\n\nThe end.\nA new last line.";

// The most pixels of one colour on any one line of pixels of the rectangle: a horizontal stroke
// (broken where glyphs cross it) gives many.
int mostOnOneLine(const QImage& image, const QRect& area, const QColor& colour) {
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x) count += sameColour(colourAt(image, {x, y}), colour, 14) ? 1 : 0;
        best = std::max(best, count);
    }
    return best;
}

void sendMove(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
}

std::vector<DiffLine> numbered(int count, const std::string& prefix = "Line ") {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + " of a long script, with words enough to wrap.\n";
    return LineDiff::between(text, text);
}

}  // namespace

class DiffLinesViewTests : public QObject {
    Q_OBJECT
private slots:
    void rowsShowTheirChangeInBothAppearances() {
        Host host(LineDiff::between(older, newer));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        DiffLinesView& view = *host.view;
        QVERIFY(waitUntil([&] { return !view.entering(); }));
        // 0 context, 1 and 2 removed, 3 added, 4 and 5 context, 6 added.
        QCOMPARE(int(view.lines().size()), 7);
        QCOMPARE(view.lines()[1].change, LineChange::removed);
        QCOMPARE(view.lines()[6].change, LineChange::added);

        const Screenshots shots = captureLightAndDark(host, "kit", "diff-rows");
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const auto at = [&](int row) {
                const QRect r = view.rowRect(row).translated(view.viewport()->mapTo(&host, QPoint()));
                return colourAt(image, {r.right() - 4, r.center().y()});
            };
            QVERIFY(sameColour(at(1), AppPalette::diffRemovedBackground.resolved(scheme)));
            QVERIFY(sameColour(at(6), AppPalette::diffAddedBackground.resolved(scheme)));
            QVERIFY(sameColour(at(0), AppPalette::sidebar.resolved(scheme)));
            // The removed text is struck through in its colour at 60 %; added text is not.
            const auto strikeRun = [&](int row, const DynamicColour& text, const DynamicColour& background) {
                const QRect r = view.rowRect(row).translated(view.viewport()->mapTo(&host, QPoint()));
                const QColor strike = over(KitPaint::faded(text.resolved(scheme), 0.6), background.resolved(scheme));
                return mostOnOneLine(image, r.adjusted(view.style().innerInsetX + 18, 0, 0, 0), strike);
            };
            QVERIFY2(strikeRun(1, AppPalette::diffRemovedText, AppPalette::diffRemovedBackground) > 120,
                     "no strike line through the removed row");
            QVERIFY(strikeRun(6, AppPalette::diffAddedText, AppPalette::diffAddedBackground) < 40);
            // The signs and the text in their colours.
            const QRect removed = view.rowRect(1).translated(view.viewport()->mapTo(&host, QPoint()));
            QVERIFY(pixelsLike(image, removed, AppPalette::diffRemovedText.resolved(scheme), 20) > 40);
        }
    }

    void rowsComeInStaggeredAndTogetherUnderReduceMotion() {
        for (const bool reduce : {false, true}) {
            qputenv("QUILLARO_REDUCE_MOTION", reduce ? "1" : "0");
            Host host(numbered(300));
            DiffLinesView& view = *host.view;
            QVERIFY(!view.shown());
            QCOMPARE(view.entrance(0).opacity, 0.0);
            host.show();
            QVERIFY(view.shown());
            QVERIFY(view.entering());
            bool sawStagger = false;
            QVERIFY(waitUntil([&] {
                const auto first = view.entrance(0), second = view.entrance(1), twentieth = view.entrance(20);
                // Rows past the twentieth wait no longer than it.
                if (!(twentieth == view.entrance(200))) return true;
                if (first.opacity < second.opacity || second.opacity < twentieth.opacity) return true;
                if (reduce && !(first == twentieth)) return true;
                sawStagger = sawStagger || first.opacity > twentieth.opacity;
                return !view.entering();
            }));
            QVERIFY(!view.entering());
            QCOMPARE(view.entrance(200), (DiffRowEntrance::State{1, 0}));
            if (reduce) QVERIFY(!sawStagger);
        }
        qunsetenv("QUILLARO_REDUCE_MOTION");
    }

    void aSelectionAcrossRowsIsCopied() {
        Host host(LineDiff::between(older, newer), {420, 340});
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        DiffLinesView& view = *host.view;
        QWidget* area = view.viewport();
        const auto textStart = [&](int row) { return QPoint(view.rowRect(row).left() + 31, view.rowRect(row).center().y()); };
        const auto beyondEnd = [&](int row) { return QPoint(view.rowRect(row).right() - 2, view.rowRect(row).center().y()); };

        // A drag from the start of row 1 to the end of row 3.
        QTest::mousePress(area, Qt::LeftButton, {}, textStart(1));
        sendMove(area, view.rowRect(2).center());
        sendMove(area, beyondEnd(3));
        QTest::mouseRelease(area, Qt::LeftButton, {}, beyondEnd(3));
        const QString three = QStringLiteral("This line goes away for good.\nA line that is changed.\nA line that was changed.");
        QCOMPARE(view.selectedText(), three);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), three);

        // Shift-click extends from where the selection began; the menu's Copy copies it.
        QTest::mouseClick(area, Qt::LeftButton, {}, textStart(0));
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, beyondEnd(1));
        QMenu* menu = view.contextMenu();
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("Copy"));
        QVERIFY(menu->actions().front()->isEnabled());
        menu->actions().front()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("The first line stays.\nThis line goes away for good."));

        // Select All takes every row, an empty line as an empty line.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        const QStringList rows = view.selectedText().split(u'\n');
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[4], QString());
        QCOMPARE(rows.last(), QStringLiteral("A new last line."));

        // A plain click empties the selection, and Copy has nothing to copy.
        QTest::mouseClick(area, Qt::LeftButton, {}, textStart(0));
        QVERIFY(!view.selection());
        QVERIFY(!view.contextMenu()->actions().front()->isEnabled());
    }

    void rowsAreLaidOutOnlyAsTheyComeIntoView() {
        Host host(numbered(5000), {320, 300});
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        DiffLinesView& view = *host.view;
        QVERIFY(view.laidOutRows() > 0);
        QVERIFY(view.laidOutRows() < 40);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
        // The bottom of the list is reached whatever the estimates were.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
        QVERIFY(view.laidOutRows() < 80);
        const QRect last = view.rowRect(4999);
        QVERIFY(last.bottom() <= view.viewport()->height());
        QVERIFY(last.top() >= 0);

        // Typing changes one line: every other line keeps its layout and no entrance plays.
        QVERIFY(waitUntil([&] { return !view.entering(); }));
        const auto before = view.laidOutRows();
        std::string text;
        for (int i = 0; i < 5000; ++i) text += "Line " + std::to_string(i) + " of a long script, with words enough to wrap.\n";
        std::string edited = text;
        edited.insert(edited.size() - 10, "x");
        view.setLines(LineDiff::between(text, edited));
        QVERIFY(!view.entering());
        QVERIFY(view.laidOutRows() >= before - 1);
        QCOMPARE(view.entrance(5000), (DiffRowEntrance::State{1, 0}));
    }
};

QUILLARO_WIDGET_TEST_MAIN(DiffLinesViewTests)
#include "DiffLinesViewTests.moc"
