/*
 * Checks the chapter bar through widget events and painted pixels: clicks, a tooltip request,
 * fills that move gradually, and colours in the light and dark appearances. Each test shows a
 * fresh window with one bar in it, at fixed sizes that the click and sample points depend on.
 * Clicks come back through the jump callback as chapter indexes, while fills are read from the bar
 * itself.
 */
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "quillaro/display/ChapterBar.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/WindowChrome.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Chapters of 10, 30 and 60 lines over tokens 0, 10 and 40 of a 100-token script.
const std::vector<PromptChapter> speech{
    {0, "Opening", 0, 10, 0}, {1, "The year ahead", 10, 30, 4}, {2, "Closing", 40, 60, 16}};

// The bar 400 wide on a window of the application's colours.
struct Shown {
    QWidget window;
    // The window is the bar's parent and deletes it, so nothing here may delete it.
    ChapterBar* bar;
    std::vector<int> jumps;

    Shown() {
        bar = new ChapterBar(AppPalette::hairline, AppPalette::accent, 3,
                             [this](const PromptChapter& c) { jumps.push_back(c.index); }, &window);
        // A cursor of -1 lies before token 0, so the fills start at 0.
        bar->setChapters(speech, -1, 100);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 12, 20, 12);
        column->addWidget(bar);
        new WindowChrome(&window);
        // Margins of 20 and 12 leave the bar 440 - 40 = 400 wide and 40 - 24 = 16 high.
        window.resize(440, 40);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("the bar was not exposed");
    }
    // Compares only as many segments as the list holds, so a caller checks the number of segments
    // separately.
    bool settled(const std::vector<double>& fills) const {
        for (std::size_t i = 0; i < fills.size(); ++i)
            if (std::abs(bar->shownFill(int(i)) - fills[i]) > 1e-6) return false;
        return true;
    }
};

}  // namespace

class ChapterBarViewTests : public QObject {
    Q_OBJECT
private slots:
    void theWholeBandOfASegmentTakesTheClick() {
        Shown s;
        QCOMPARE(s.bar->width(), 400);
        QCOMPARE(s.bar->height(), 16);
        const auto row = s.bar->segments();
        // y counts from the top of the bar, so 0 and 15 are the first and last rows of its 16.
        const auto middle = [&](int i, int y) { return QPoint(int(row[std::size_t(i)].x + row[std::size_t(i)].width / 2), y); };
        QTest::mouseClick(s.bar, Qt::LeftButton, {}, middle(1, 8));   // on the capsule
        QTest::mouseClick(s.bar, Qt::LeftButton, {}, middle(2, 0));   // above it
        QTest::mouseClick(s.bar, Qt::LeftButton, {}, middle(0, 15));  // below it
        QCOMPARE(s.jumps, (std::vector<int>{1, 2, 0}));

        // In a gap, or pressed on one segment and let go on another: nothing.
        QTest::mouseClick(s.bar, Qt::LeftButton, {}, QPoint(41, 8));
        QTest::mousePress(s.bar, Qt::LeftButton, {}, middle(0, 8));
        QTest::mouseRelease(s.bar, Qt::LeftButton, {}, middle(1, 8));
        // A right click must not jump either; the count staying at 3 covers this, the gap and the
        // split press.
        QTest::mouseClick(s.bar, Qt::RightButton, {}, middle(1, 8));
        QCOMPARE(s.jumps.size(), 3u);
    }

    void eachSegmentNamesItsChapterInATooltip() {
        Shown s;
        const auto row = s.bar->segments();
        const QPoint at(int(row[1].x + 5), 8);
        // Sending the help event directly avoids waiting for the hover delay.
        QHelpEvent help(QEvent::ToolTip, at, s.bar->mapToGlobal(at));
        QApplication::sendEvent(s.bar, &help);
        QVERIFY(waitUntil([] { return QToolTip::isVisible(); }));
        QCOMPARE(QToolTip::text(), QStringLiteral("Chapter 2: The year ahead"));
        QToolTip::hideText();
    }

    void fillsGrowWithTheCursorAndANewListShowsAtOnce() {
        Shown s;
        QVERIFY(s.settled({0, 0, 0}));
        // Tokens 10 to 24 are 15 of the chapter's 30, so its fill heads for 0.5 while the first
        // chapter's goes to 1.
        s.bar->setCursor(24);  // half of the second chapter read
        QVERIFY(s.bar->shownFill(1) < 0.5);  // on its way
        QVERIFY(waitUntil([&] { return s.settled({1, 0.5, 0}); }));
        s.bar->setCursor(-1);
        QVERIFY(waitUntil([&] { return s.settled({0, 0, 0}); }));

        auto two = speech;
        two.pop_back();
        // Cursor 99 is the last of 100 tokens, so both remaining chapters are full. The check
        // follows without a wait, because a new list must not animate.
        s.bar->setChapters(two, 99, 100);
        QVERIFY(s.settled({1, 1}));
        QCOMPARE(s.bar->segments().size(), 2u);
    }

    void screenshotShowsTrackAndFillInBothAppearances() {
        Shown s;
        s.bar->setChapters(speech, 24, 100);
        QVERIFY(waitUntil([&] { return s.settled({1, 0.5, 0}); }));
        const auto shots = captureLightAndDark(s.window, QStringLiteral("display"), QStringLiteral("chapter-bar"));
        const auto row = s.bar->segments();
        // The top margin plus half the bar's height; at() likewise adds the left margin, since the
        // images show the whole window.
        const int y = 12 + 8;
        const auto at = [&](double x) { return QPoint(20 + int(x), y); };
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QColor window = AppPalette::window.resolved(scheme);
            const QColor fill = AppPalette::accent.resolved(scheme);
            // The expected track is the hairline colour laid over the window, which allows for a
            // translucent hairline.
            const QColor track = over(AppPalette::hairline.resolved(scheme), window);
            QVERIFY(sameColour(colourAt(image, at(row[0].width / 2)), fill));                 // read
            QVERIFY(sameColour(colourAt(image, at(row[1].x + row[1].width * 0.25)), fill));   // half read
            QVERIFY(sameColour(colourAt(image, at(row[1].x + row[1].width * 0.75)), track));  // unread
            QVERIFY(sameColour(colourAt(image, at(row[2].x + row[2].width / 2)), track));
            QVERIFY(sameColour(colourAt(image, at(row[1].x - 1.5)), window));                 // the gap
            // Only 2 below the bar's top the window shows through, although the band takes clicks
            // there.
            QVERIFY(sameColour(colourAt(image, QPoint(220, 12 + 2)), window));                // above the capsule
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(ChapterBarViewTests)
#include "ChapterBarViewTests.moc"
