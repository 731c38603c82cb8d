/*
 * Drives a cueline canvas on a CanvasRig and checks what it shows, what it publishes to the
 * session and which input it takes. A test changes the rig's session, settings or take, or calls
 * the canvas directly, then reads the outcome back from the canvas, the session or the
 * accessibility interface. Timed behaviour runs on the rig's timeline, which moves only when a
 * test advances it, so a limit can be checked a millisecond either side.
 */
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "CanvasRig.h"
#include "quillaro/display/CuelineScrollCatcher.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

// Tests lean on this shape: the two headings give the chapter rail its two ticks, and the line
// break before "We" lets a test find a display line that starts there.
const char* const script =
    "# Opening\n"
    "Good evening and thank you for coming.\n"
    "We have a lot to talk about tonight.\n\n"
    "The second paragraph starts here.\n\n"
    "# Closing\n"
    "And the third one ends the talk.\n";

// The rig is declared before the canvas, so it is built first and destroyed last. The canvas works
// on the rig's session, settings and timeline and must not outlive them.
struct Shown {
    CanvasRig rig{script};
    std::unique_ptr<CuelineCanvas> canvas;

    explicit Shown(bool navigable = true) : canvas(rig.canvas(navigable)) {
        canvas->resize(1200, 800);
        canvas->show();
        // QVERIFY here would return from this constructor only and not from the test, so a failed
        // wait is just logged.
        if (!QTest::qWaitForWindowExposed(canvas.get())) qWarning("the canvas was not exposed");
    }
    // Pending events are handled after the time moves, so that whatever the advance queued has
    // happened before the caller checks.
    void advance(std::chrono::milliseconds by) {
        rig.timeline->advance(by);
        QCoreApplication::processEvents();
    }
};

// A chapter rail's place: a box 40 wide at the right edge that takes the pointer.
class FakeRail final : public CanvasLayer {
public:
    std::vector<QPointF> presses;
    void paint(QPainter&, const CanvasScene&) override {}
    // At a width of 1200 this takes x from 1140 up to but not including 1180. The height is not
    // looked at, so any y counts.
    bool hitTest(QPointF point, const CanvasScene& scene) const override {
        return point.x() >= scene.geometry.width - 60 && point.x() < scene.geometry.width - 20;
    }
    void pointerPressed(QPointF point, const CanvasScene&) override { presses.push_back(point); }
};

}  // namespace

class CuelineCanvasTests : public QObject {
    Q_OBJECT
private slots:
    void theAnnouncementStaysUntilALittleAfterTheLastJump() {
        Shown s;
        s.rig.take.practise();
        s.canvas->jumpParagraphs(1);
        // Checked before the dereferences below, so that a missing announcement fails the test and
        // does not crash it.
        QVERIFY(s.canvas->jump());
        QCOMPARE(s.canvas->jump()->paragraph, 2);
        QCOMPARE(s.canvas->jump()->up, false);
        s.advance(1000ms);
        s.canvas->jumpParagraphs(-1);
        QCOMPARE(s.canvas->jump()->up, true);
        s.advance(1000ms);  // 1.4 s after the first jump: the second one still shows
        QVERIFY(s.canvas->jump());
        // This makes 1399 ms since the second jump, and the next advance makes it 1401. The
        // announcement's 1400 ms therefore count from the latest jump, not from the first.
        s.advance(399ms);
        QVERIFY(s.canvas->jump());
        s.advance(2ms);
        QVERIFY(!s.canvas->jump());
    }

    void aParagraphJumpEndsBrowsingAndMovesTheFollowedPosition() {
        Shown s;
        s.rig.take.practise();
        s.canvas->stepLines(1);
        QVERIFY(s.rig.session.isBrowsing());
        s.canvas->jumpParagraphs(1);
        QVERIFY(!s.rig.session.isBrowsing());
        QCOMPARE(s.rig.session.browseOrigin(), std::nullopt);
        QCOMPARE(s.canvas->jump()->paragraph, 2);
    }

    void aLineStepBackOntoTheOriginsLineReturnsThere() {
        Shown s;
        const auto& lines = s.canvas->cache().cached();
        const auto we = std::find_if(lines.begin(), lines.end(), [](const PromptLine& l) { return l.text.starts_with("We"); });
        QVERIFY(we != lines.end());
        // Token positions count words, so two past "We" is "a". An origin inside the line shows
        // that stepping back restores the exact word and not merely the start of its line.
        const int origin = we->tokenRange.lowerBound + 2;  // "a"
        s.rig.session.seek(origin);
        s.canvas->stepLines(1);
        QVERIFY(s.rig.session.isBrowsing());
        QCOMPARE(s.rig.session.browseOrigin(), origin);
        s.canvas->stepLines(-1);
        QVERIFY(!s.rig.session.isBrowsing());
        QCOMPARE(s.rig.session.cursor(), origin);
    }

    void theMarkerIsEmphasisedForAWhileAfterShowingAndEachEyeLineChange() {
        Shown s;
        QVERIFY(s.canvas->adjustingEyeLine());
        s.advance(1199ms);
        QVERIFY(s.canvas->adjustingEyeLine());
        s.advance(2ms);
        QVERIFY(!s.canvas->adjustingEyeLine());
        s.rig.settings.setEyeLine(0.5);
        QVERIFY(s.canvas->adjustingEyeLine());
        s.advance(800ms);
        s.rig.settings.setEyeLine(0.52);
        s.advance(800ms);  // 1.6 s after the first change, 0.8 s after the last
        QVERIFY(s.canvas->adjustingEyeLine());
        // 800 + 401 is 1201 ms after the last change, just past the 1200 ms that the emphasis
        // lasts.
        s.advance(401ms);
        QVERIFY(!s.canvas->adjustingEyeLine());
        // The spy starts once the emphasis has ended, so an emphasis restarted by the equal value
        // would be counted.
        QSignalSpy emphasis(s.canvas.get(), &CuelineCanvas::adjustingEyeLineChanged);
        s.rig.settings.setEyeLine(0.52);  // written again, but no change
        QCOMPARE(emphasis.count(), 0);
    }

    void onlyANavigableCanvasPublishesItsLinesAndOnlyOnAChange() {
        {
            Shown preview(false);
            QSignalSpy published(&preview.rig.session, &CuelineSession::displayLinesChanged);
            // A new font size calls for a new layout, which gives this canvas a reason to publish
            // if it ever did.
            preview.rig.settings.setFontSize(40);
            preview.canvas->repaint();
            QCOMPARE(published.count(), 0);
            QVERIFY(preview.rig.session.displayLines().empty());
        }
        Shown s;
        QCOMPARE(s.rig.session.displayLines(), s.canvas->cache().cached());
        QVERIFY(!s.rig.session.displayLines().empty());
        QSignalSpy published(&s.rig.session, &CuelineSession::displayLinesChanged);
        s.canvas->repaint();
        s.canvas->resize(1201, 800);  // the same lines
        s.canvas->repaint();
        QCOMPARE(published.count(), 0);
        // Narrow enough to wrap the text differently. No events are processed before the count is
        // read, so the lines have to be published within the resize itself. The same goes for the
        // load below.
        s.canvas->resize(300, 800);
        QCOMPARE(published.count(), 1);
        QCOMPARE(s.rig.session.displayLines(), s.canvas->cache().cached());
        s.rig.session.load("Another script altogether.");
        QCOMPARE(published.count(), 2);
        QCOMPARE(s.rig.session.displayLines(), s.canvas->cache().cached());
        QVERIFY(s.rig.session.displayLines().front().text.starts_with("Another"));
    }

    void scrollInputIsTakenOnlyByANavigableCanvasWhileTheTakeBarIsActive() {
        struct Case {
            bool navigable;
            TakeBarMode mode;
            bool active;
        };
        // Both conditions are needed: a navigable canvas at rest takes no scrolling, and neither
        // does a canvas that is not navigable during a recording.
        for (const auto& c : {Case{true, {TakeBarMode::Rest{}}, false}, Case{true, {TakeBarMode::Practising{}}, true},
                              Case{true, {TakeBarMode::CountingDown{3}}, true}, Case{false, {TakeBarMode::Recording{}}, false}}) {
            Shown s(c.navigable);
            s.rig.take.set(false, c.mode);
            QCOMPARE(s.canvas->catcher().isActive, c.active);
        }
        Shown s;
        QVERIFY(!s.canvas->catcher().invertsScroll);
        s.rig.settings.setFlipped(true);
        QVERIFY(s.canvas->catcher().invertsScroll);
    }

    void theBadgeClockStartsAtZeroEachTimeItComesOnScreen() {
        Shown s;
        s.rig.take.record();
        QVERIFY(s.canvas->scene().overlays.badge);
        QCOMPARE(s.canvas->scene().badgeSeconds, 0);
        s.advance(7000ms);
        QCOMPARE(s.canvas->scene().badgeSeconds, 7);
        // 7 + 58 gives 65: the scene holds plain seconds and does not wrap at a minute.
        s.advance(58000ms);
        QCOMPARE(s.canvas->scene().badgeSeconds, 65);
        s.canvas->hide();
        // Time spent hidden must not count. A clock that ran on would read 125 after the canvas is
        // shown again.
        s.advance(60000ms);
        s.canvas->show();  // a display opened while the take runs
        QCOMPARE(s.canvas->scene().badgeSeconds, 0);
        s.advance(1000ms);
        QCOMPARE(s.canvas->scene().badgeSeconds, 1);
        s.rig.take.rest();
        QVERIFY(!s.canvas->scene().overlays.badge);
    }

    void clicksReachALayerWhereItIsDrawnUnderTheMirror() {
        Shown s;
        auto owned = std::make_unique<FakeRail>();
        // The canvas owns the layer from setLayer on. This plain pointer is for reading the
        // presses and is valid only while the canvas keeps the layer.
        auto* rail = owned.get();
        s.canvas->setLayer(CuelineCanvas::Slot::chapterRail, std::move(owned));
        s.rig.take.practise();  // two chapters, a navigable canvas, the take bar active: the rail shows
        QVERIFY(s.canvas->scene().overlays.chapterRail);
        s.rig.settings.setMirrored(true);
        s.rig.settings.setFlipped(true);
        // With both flips on, this click maps to (50, 700) in the scene, left of the rail's 1140.
        // The next one maps to (1155, 100), which is inside it.
        QTest::mouseClick(s.canvas.get(), Qt::LeftButton, {}, QPoint(1150, 100));  // where it would be unmirrored
        QTest::mouseClick(s.canvas.get(), Qt::LeftButton, {}, QPoint(45, 700));  // drawn here, mirrored
        QCOMPARE(rail->presses.size(), std::size_t(1));
        QCOMPARE(rail->presses[0], QPointF(1200 - 45, 800 - 700));
        s.rig.take.rest();  // hidden at rest, and so out of reach
        QTest::mouseClick(s.canvas.get(), Qt::LeftButton, {}, QPoint(45, 700));
        QCOMPARE(rail->presses.size(), std::size_t(1));
    }

    void aScreenReaderFindsTheAnnouncementAndTheBadgeWhereTheyAreDrawn() {
        Shown s;
        QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(s.canvas.get());
        QVERIFY(canvas);
        QCOMPARE(canvas->childCount(), 0);
        s.rig.take.practise();
        s.canvas->jumpParagraphs(1);
        s.rig.take.record();
        QCOMPARE(canvas->childCount(), 4);  // and the chapter rail's two ticks after them
        QAccessibleInterface* hud = canvas->child(0);
        QAccessibleInterface* badge = canvas->child(1);
        QCOMPARE(hud->role(), QAccessible::StaticText);
        QCOMPARE(hud->text(QAccessible::Name), DisplayTexts::paragraphOf(s.canvas->jump()->paragraph, s.canvas->jump()->count));
        QCOMPARE(badge->text(QAccessible::Name), QStringLiteral("Recording"));
        // Accessible rectangles are in screen coordinates, so the canvas's own corner is
        // subtracted before comparing.
        const QPoint origin = s.canvas->mapToGlobal(QPoint(0, 0));
        // The card is centred, 0.68 of the height down; the badge 20 below the top.
        QCOMPARE(hud->rect().left() - origin.x(), 600 - 110);
        // 0.68 × 800 = 544. The left edge above is half the width, 600, less half of a card 220
        // wide.
        QCOMPARE(hud->rect().top() - origin.y(), 544);
        QCOMPARE(badge->rect().top() - origin.y(), 20);
        QCOMPARE(canvas->childAt(badge->rect().center().x(), badge->rect().center().y()), badge);
        // Flipped, they are found where the flip draws them.
        s.rig.settings.setFlipped(true);
        // QRect's bottom is the last row inside, one less than the edge, hence the + 1. A top 20
        // below the canvas's top turns into a bottom edge 20 above its bottom.
        QCOMPARE(badge->rect().bottom() + 1 - origin.y(), 800 - 20);
        QCOMPARE(hud->rect().bottom() + 1 - origin.y(), 800 - 544);
        // Long enough to outlast the announcement's 1400 ms. Its interface, still held here, must
        // then report itself invalid, while the badge moves up from child 1 to child 0 as the same
        // object.
        s.advance(1500ms);
        QCOMPARE(canvas->childCount(), 3);
        QVERIFY(!hud->isValid());
        QCOMPARE(canvas->child(0), badge);
        s.rig.take.rest();
        QCOMPARE(canvas->childCount(), 0);
    }

    void anEmptyScriptDrawsOnlyTheBackgroundBandAndMarker() {
        CanvasRig rig;
        auto canvas = rig.canvas();
        canvas->resize(800, 500);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        QVERIFY(canvas->cache().cached().empty());
        const QImage image = canvas->grab().toImage();
        const auto palette = rig.settings.palette();
        QVERIFY(sameColour(colourAt(image, {400, 10}), palette.background));
        // The band's top is on the eye line, at 0.4 of the height.
        const QColor band = over(QColor::fromRgbF(1, 1, 1, 0.1f), palette.background);
        QVERIFY(sameColour(colourAt(image, {400, 201}), band));
        // 0.4 × 500 puts the band's top at 200, so the two samples sit just below and just above
        // it.
        QVERIFY(sameColour(colourAt(image, {400, 198}), palette.background));
        // The search box is centred on y 242 and covers rows 231 to 252.
        QVERIFY(pixelsLike(image, QRect(20, 200 + 42 - 11, 16, 22), palette.marker, 60) > 50);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QUILLARO_WIDGET_TEST_MAIN(CuelineCanvasTests)
#include "CuelineCanvasTests.moc"
