// The page as a presenter sees it, light and dark.
#include <QTest>

#include "PageHost.h"
#include "quillaro/editor/ReadFromHereButton.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/testing/Screenshots.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

const std::string script =
    "# Opening\n"
    "Good evening, and welcome. Tonight we look at three small ideas that change how a room "
    "listens to the person at the front of it.\n"
    "\n"
    "# The first idea\n"
    "Speak to one person at a time. Pick a face, finish the thought, then move on.\n"
    "\n"
    "Slow down where it matters.";

// The longest run of a colour along one row of a screenshot, between two x positions.
int longestRun(const QImage& shot, int y, int from, int to, const QColor& colour) {
    int best = 0, run = 0;
    for (int x = from; x < to; ++x) {
        run = sameColour(colourAt(shot, {x, y}), colour, 2) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

AppAppearanceScheme schemeOf(bool dark) { return dark ? AppAppearanceScheme::dark : AppAppearanceScheme::light; }

// The rect of a text range in the window's coordinates.
QRect inWindow(const PageHost& host, UTF16Range range) {
    return host.page->rects(range).front().translated(QPointF(host.page->viewport()->pos())).toAlignedRect();
}

}  // namespace

class PageTextViewScreenshotTests : public QObject {
    Q_OBJECT
private slots:
    void headingsLabelsWashesAndTheButton() {
        PageHost host(script, {760, 520});
        host.page->setOnReadFrom([](int) {});
        const int welcome = offsetOf(script, "welcome");
        const int face = offsetOf(script, "Pick a face");
        host.page->setWordHighlight(UTF16Range{welcome, 7});
        host.page->setSelectedRange({face, 11});
        QTest::mouseMove(host.page->viewport(), host.caretAt(offsetOf(script, "Speak") + 3).center());
        QApplication::processEvents();
        QVERIFY(host.page->readButton() && host.page->readButton()->isVisible());

        const Screenshots shots = captureLightAndDark(host.window, "editor", "page");
        for (bool dark : {false, true}) {
            const QImage& shot = dark ? shots.dark : shots.light;
            const AppAppearanceScheme s = schemeOf(dark);
            const QColor window = AppPalette::window.resolved(s);
            const QColor wash = over(AppPalette::nsWordHighlight.resolved(s), window);
            // The wash lies under the spoken word and under the selection, above their short
            // letters; elsewhere the page shows the window.
            const auto above = [&](UTF16Range r) { return colourAt(shot, inWindow(host, r).topLeft() + QPoint(2, 3)); };
            QVERIFY(sameColour(above({welcome, 7}), wash, 2));
            QVERIFY(sameColour(above({face + 5, 4}), wash, 2));
            QVERIFY(sameColour(above({offsetOf(script, "evening"), 7}), window, 2));
            QVERIFY(pixelsLike(shot, inWindow(host, {welcome, 7}), wash, 4) > 40);

            // The selected text keeps the ink of the appearance.
            QVERIFY(pixelsLike(shot, inWindow(host, {face, 11}), AppPalette::ink.resolved(s), 40) > 20);

            // Each heading's label ends at the column's right edge, in the faint colour, with a
            // rule from the heading's text to the label.
            const int right = 760 - 80;
            const QColor rule = over(AppPalette::hairline.resolved(s), window);
            for (const char* heading : {"# Opening", "# The first idea"}) {
                const QRect line = inWindow(host, {offsetOf(script, heading), 1});
                const QRect label(right - 60, line.top(), 60, line.height());
                QVERIFY(pixelsLike(shot, label, AppPalette::faint.resolved(s), 30) > 15);
                QCOMPARE(pixelsLike(shot, QRect(right + 3, line.top(), 40, line.height()), AppPalette::faint.resolved(s), 30), 0);
                int rows = 0;
                for (int y = line.top(); y <= line.bottom(); ++y) rows += longestRun(shot, y, 200, 500, rule) > 200 ? 1 : 0;
                QCOMPARE(rows, 1);
            }
            // The play button's disc beside the paragraph.
            const QRect button = host.page->readButton()->geometry();
            QVERIFY(sameColour(colourAt(shot, button.center() + QPoint(-9, 0)), AppPalette::accent.resolved(s), 6));
            QVERIFY(pixelsLike(shot, button, AppPalette::onAccent.resolved(s), 40) > 10);
        }
    }

    void aHeadingTooLongForItsLineHasItsLabelButNoRule() {
        const std::string text = "# A heading far too long to leave any room for its rule beside it\nBody.";
        PageHost host(text, {500, 200});
        const QImage shot = capture(host.window, AppAppearanceScheme::light, "editor", "page-long-heading");
        const QColor window = AppPalette::window.resolved(AppAppearanceScheme::light);
        const QColor rule = over(AppPalette::hairline.resolved(AppAppearanceScheme::light), window);
        const QRect line = inWindow(host, {0, 1});
        // The label sits on the heading's first line, at the column's right edge, over its text.
        QVERIFY(pixelsLike(shot, QRect(500 - 28 - 60, line.top(), 60, line.height()),
                           AppPalette::faint.resolved(AppAppearanceScheme::light), 30) > 15);
        for (int y = line.top(); y <= line.bottom(); ++y) QVERIFY(longestRun(shot, y, 28, 472, rule) < 12);
    }

    void theCaretIsAsTallAsTheGlyphs() {
        PageHost host(script, {760, 520});
        // At the end of the text, clear of any glyph.
        const int at = int(QString::fromStdString(script).size());
        host.caretTo(at);
        QVERIFY(host.page->hasFocus());
        const Screenshots shots = captureLightAndDark(host.window, "editor", "page-caret");
        const QRectF last = host.page->rects({at - 1, 1}).front().translated(QPointF(host.page->viewport()->pos()));
        const QRect line(int(std::lround(last.right())), int(std::lround(last.top())), 2, int(std::lround(last.height())));
        for (bool dark : {false, true}) {
            const QImage& shot = dark ? shots.dark : shots.light;
            const QColor caret = AppPalette::accent.resolved(schemeOf(dark));
            int rows = 0;
            for (int y = line.top() - 20; y < line.bottom() + 30; ++y) {
                if (sameColour(colourAt(shot, {line.left(), y}), caret, 6)) ++rows;
            }
            QVERIFY2(std::abs(rows - line.height()) <= 1, qPrintable(QStringLiteral("%1 rows, line %2").arg(rows).arg(line.height())));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(PageTextViewScreenshotTests)
#include "PageTextViewScreenshotTests.moc"
