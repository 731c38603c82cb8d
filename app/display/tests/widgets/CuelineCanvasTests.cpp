#include <QSignalSpy>
#include <QTest>

#include "CanvasRig.h"
#include "quillaro/display/CuelineScrollCatcher.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

const char* const script =
    "# Opening\n"
    "Good evening and thank you for coming.\n"
    "We have a lot to talk about tonight.\n\n"
    "The second paragraph starts here.\n\n"
    "# Closing\n"
    "And the third one ends the talk.\n";

struct Shown {
    CanvasRig rig{script};
    std::unique_ptr<CuelineCanvas> canvas;

    explicit Shown(bool navigable = true) : canvas(rig.canvas(navigable)) {
        canvas->resize(1200, 800);
        canvas->show();
        if (!QTest::qWaitForWindowExposed(canvas.get())) qWarning("the canvas was not exposed");
    }
    void advance(std::chrono::milliseconds by) {
        rig.timeline->advance(by);
        QCoreApplication::processEvents();
    }
};

}  // namespace

class CuelineCanvasTests : public QObject {
    Q_OBJECT
private slots:
    void theAnnouncementStaysUntilALittleAfterTheLastJump() {
        Shown s;
        s.rig.take.practise();
        s.canvas->jumpParagraphs(1);
        QVERIFY(s.canvas->jump());
        QCOMPARE(s.canvas->jump()->paragraph, 2);
        QCOMPARE(s.canvas->jump()->up, false);
        s.advance(1000ms);
        s.canvas->jumpParagraphs(-1);
        QCOMPARE(s.canvas->jump()->up, true);
        s.advance(1000ms);  // 1.4 s after the first jump: the second one still shows
        QVERIFY(s.canvas->jump());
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
        s.advance(401ms);
        QVERIFY(!s.canvas->adjustingEyeLine());
        QSignalSpy emphasis(s.canvas.get(), &CuelineCanvas::adjustingEyeLineChanged);
        s.rig.settings.setEyeLine(0.52);  // written again, but no change
        QCOMPARE(emphasis.count(), 0);
    }

    void onlyANavigableCanvasPublishesItsLinesAndOnlyOnAChange() {
        {
            Shown preview(false);
            QSignalSpy published(&preview.rig.session, &CuelineSession::displayLinesChanged);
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
        s.canvas->resize(300, 800);
        QCOMPARE(published.count(), 1);
        QCOMPARE(s.rig.session.displayLines(), s.canvas->cache().cached());
    }

    void scrollInputIsTakenOnlyByANavigableCanvasWhileTheTakeBarIsActive() {
        struct Case {
            bool navigable;
            TakeBarMode mode;
            bool active;
        };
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
        s.advance(58000ms);
        QCOMPARE(s.canvas->scene().badgeSeconds, 65);
        s.canvas->hide();
        s.advance(60000ms);
        s.canvas->show();  // a display opened while the take runs
        QCOMPARE(s.canvas->scene().badgeSeconds, 0);
        s.advance(1000ms);
        QCOMPARE(s.canvas->scene().badgeSeconds, 1);
        s.rig.take.rest();
        QVERIFY(!s.canvas->scene().overlays.badge);
    }
};

QUILLARO_WIDGET_TEST_MAIN(CuelineCanvasTests)
#include "CuelineCanvasTests.moc"
