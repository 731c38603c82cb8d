/*
 * Drives a real canvas widget with simulated clicks, pointer moves, accessibility actions and
 * grabbed images, to check the resume overlay and the chapter rail that lie over the script. Each
 * test builds a fresh Reading, which joins a fake recogniser, a session rig and a shown canvas,
 * and then puts the session into browsing, practice or recording. The layout code gives rectangles
 * in drawing coordinates, so once the canvas is mirrored or flipped a test must map them through
 * the scene's transform to find the point to click. Results are read back from the session's
 * cursor and browsing state and from the canvas's scene.
 */
#include <QAccessible>
#include <QDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "CanvasRig.h"
#include "FakeSpeech.h"
#include "quillaro/display/BrowsingOverlay.h"
#include "quillaro/display/ChapterRail.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

// Three headings make three chapters; the rail and screen reader tests rely on that count and on
// these titles.
const char* const script =
    "# Opening\n"
    "Good evening and thank you for coming. We have a lot to talk about tonight, and I am glad "
    "that so many of you could make it here through the rain.\n\n"
    "The second paragraph starts here and goes on for a while about the plans we made.\n\n"
    "# The year ahead\n"
    "Last spring we set out to build something that people would actually use every day.\n\n"
    "# Closing\n"
    "And the third one ends the talk.\n";

// A navigable canvas of 1200 by 800 on a session that follows the fake recogniser.
struct Reading {
    // The order of these members matters: the rig's lambda reads speech and the canvas comes from
    // the rig, so speech is built first and destroyed last.
    FakeSpeech speech;
    CanvasRig rig{script, [this](CuelineSession::Services& s) { s.makeEngine = speech.factory(); }};
    std::unique_ptr<CuelineCanvas> canvas = rig.canvas();

    Reading() {
        // Tests pass 1200 to the layouts as the canvas width, so this size and those calls must
        // change together.
        canvas->resize(1200, 800);
        canvas->show();
        if (!QTest::qWaitForWindowExposed(canvas.get())) qWarning("the canvas was not exposed");
    }
    void follow() {
        // Waits for the start task to finish, running the event loop meanwhile, so the session has
        // started before the take goes to practice.
        QCoro::waitFor(rig.session.start());
        rig.take.practise();
    }
    void say(const std::string& words) {
        speech.say(words);
        // Lets queued events run, so that a caller can read the cursor straight after speaking.
        QCoreApplication::processEvents();
    }
    // Where a rectangle of the drawing is on the widget, under the mirror and flip.
    QPoint drawn(const QRectF& rect) { return canvas->scene().transform.mapRect(rect).center().toPoint(); }
    ChapterRail& rail() { return *static_cast<ChapterRail*>(canvas->layer(CuelineCanvas::Slot::chapterRail)); }
    std::vector<QRectF> rows() {
        // Rows are in drawing coordinates, before mirror and flip, and row i belongs to
        // chapters[i].
        const auto s = canvas->scene();
        return ChapterRailLayout::rows(s.chapters, s.geometry.width, s.geometry.height);
    }
    // The words of the script from this token on.
    std::string wordsFrom(int token, int count) {
        std::string out;
        for (const auto& word : rig.session.script().words()) {
            // Skips words that begin before the token, words without tokens and, once count has
            // run down to zero, the rest. Near the end of the script fewer than count words come
            // back.
            if (word.tokenRange.lowerBound < token || word.tokenRange.isEmpty() || count == 0) continue;
            out += (out.empty() ? "" : " ") + word.text;
            --count;
        }
        return out;
    }
};

QString screenshots() {
    const QString folder = QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/display/");
    // Creates missing parent folders and does nothing if the folder exists, so it can run before
    // each save.
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

class CanvasLayersTests : public QObject {
    Q_OBJECT
private slots:
    void resumeFromHereFollowsOnFromTheScrolledPlaceOnAMirroredAndFlippedCanvas() {
        Reading r;
        r.follow();
        r.say("good evening and thank you");
        const int heard = r.rig.session.cursor();
        QVERIFY(heard >= 3);
        r.canvas->stepLines(2);
        QVERIFY(r.rig.session.isBrowsing());
        // The scrolled place must lie well past the heard one, or the later cursor check could not
        // tell staying put from jumping back to the voice.
        const int scrolled = r.rig.session.cursor();
        QVERIFY(scrolled > heard + 5);
        r.rig.settings.setMirrored(true);
        r.rig.settings.setFlipped(true);
        QVERIFY(r.canvas->scene().overlays.browsingOverlay);

        // The button's centre is at x 600 of 1200, so mirroring about the middle leaves it there;
        // it is the flip that moves the button away from this raw point.
        const QRectF button = BrowsingOverlayLayout::make(1200, false).button;
        QTest::mouseClick(r.canvas.get(), Qt::LeftButton, {}, button.center().toPoint());  // unmirrored: nothing there
        QVERIFY(r.rig.session.isBrowsing());
        QTest::mouseClick(r.canvas.get(), Qt::LeftButton, {}, r.drawn(button));
        QVERIFY(!r.rig.session.isBrowsing());
        QCOMPARE(r.rig.session.cursor(), scrolled);  // no jump back to the voice
        QVERIFY(!r.canvas->scene().overlays.browsingOverlay);

        // Speaks the four words after the scrolled token. A session still matching from the heard
        // place would not carry the cursor past scrolled + 2.
        r.say(r.wordsFrom(scrolled + 1, 4));
        QVERIFY2(r.rig.session.cursor() > scrolled + 2, "following goes on from the scrolled place");
    }

    void theOverlayShowsOnlyWhileTheTakeBarRunsAndClearsTheBadgeDuringATake() {
        Reading r;
        r.canvas->stepLines(2);  // at rest: browsing, but no overlay
        QVERIFY(r.rig.session.isBrowsing());
        QVERIFY(!r.canvas->scene().overlays.browsingOverlay);
        r.rig.take.practise();
        // Browsing began before the bar ran, and practice alone brings the overlay up without
        // another scroll.
        QVERIFY(r.canvas->scene().overlays.browsingOverlay);
        // clearsBadge comes from the scene, so this checks the canvas's state as well as the
        // layout: recording moves the pill down by 16.
        QCOMPARE(BrowsingOverlayLayout::make(1200, r.canvas->scene().overlays.clearsBadge).pill.top(), 48.0);
        r.rig.take.record();
        QCOMPARE(BrowsingOverlayLayout::make(1200, r.canvas->scene().overlays.clearsBadge).pill.top(), 64.0);
        // The stack is centred, 10 apart.
        const auto l = BrowsingOverlayLayout::make(1200, true);
        // With the badge cleared the pill spans 64 to 94, the button 104 to 144, and the caption
        // starts at 154.
        QCOMPARE(l.button.top(), l.pill.bottom() + 10);
        QCOMPARE(l.caption.top(), l.button.bottom() + 10);
        QCOMPARE(l.button.center().x(), 600.0);
        QCOMPARE(l.pill.height(), 30.0);
        QCOMPARE(l.button.height(), 40.0);
    }

    void aTickClickedOnAMirroredAndFlippedCanvasFollowsFromItsChapter() {
        Reading r;
        r.follow();
        r.canvas->stepLines(1);  // browsing: the jump ends it
        r.rig.settings.setMirrored(true);
        r.rig.settings.setFlipped(true);
        const auto chapters = r.canvas->scene().chapters;
        QCOMPARE(chapters.size(), std::size_t(3));
        const auto rows = r.rows();
        // This click has to leave browsing on, otherwise the mapped click below would prove
        // nothing.
        QTest::mouseClick(r.canvas.get(), Qt::LeftButton, {}, rows[2].center().toPoint());  // unmirrored: nothing
        QVERIFY(r.rig.session.isBrowsing());
        QTest::mouseClick(r.canvas.get(), Qt::LeftButton, {}, r.drawn(rows[2]));
        QVERIFY(!r.rig.session.isBrowsing());
        QCOMPARE(r.canvas->scene().currentChapter, chapters[2].index);
        QCOMPARE(r.rig.session.cursor(), chapters[2].firstToken);
    }

    void theHoverHandsOverBetweenTicksAndStartsOverWhenTheRailComesBack() {
        Reading r;
        r.rig.take.practise();
        const auto rows = r.rows();
        // Nothing is mirrored or flipped here, so row centres serve directly as widget points.
        QTest::mouseMove(r.canvas.get(), rows[1].center().toPoint());
        QCOMPARE(r.rail().hovered(), std::optional<int>(1));
        QTest::mouseMove(r.canvas.get(), rows[2].center().toPoint());
        QCOMPARE(r.rail().hovered(), std::optional<int>(2));
        // Emphasis changes gradually, so the wait asks for both ends: the new tick fully up and
        // the old one fully down.
        QVERIFY(waitUntil([&] { return r.rail().emphasis(2) == 1 && r.rail().emphasis(1) == 0; }));
        r.rig.take.rest();  // the rail goes while the pointer is on it
        // Paints at once, so a frame without the rail is drawn before practice brings it back. The
        // pointer has not moved, yet hover and emphasis must both have been cleared.
        r.canvas->repaint();
        r.rig.take.practise();
        QCOMPARE(r.rail().hovered(), std::nullopt);
        QCOMPARE(r.rail().emphasis(2), 0.0);
        QTest::mouseMove(r.canvas.get(), QPoint(300, 300));
        QCOMPARE(r.rail().hovered(), std::nullopt);
    }

    void aScreenReaderFindsResumeAndEveryTickAndPressesThem() {
        Reading r;
        r.follow();
        r.canvas->stepLines(2);
        r.rig.settings.setFlipped(true);
        // Qt keeps this interface in its own cache, so the test must not delete it.
        QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(r.canvas.get());
        QStringList names;
        for (int i = 0; i < canvas->childCount(); ++i) names << canvas->child(i)->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{"Resume from here", "Chapter 1: Opening", "Chapter 2: The year ahead",
                                     "Chapter 3: Closing"}));
        // Resume is child 0 while browsing, so child 2 is the second chapter, at index 1 in rows
        // and chapters.
        QAccessibleInterface* tick = canvas->child(2);
        QCOMPARE(tick->role(), QAccessible::Button);
        // Found where the flip draws it.
        const QPoint origin = r.canvas->mapToGlobal(QPoint(0, 0));
        // Accessible rectangles are in screen coordinates, so the widget's origin is taken off
        // before comparing. childAt also expects screen coordinates and gets the rectangle's
        // centre unchanged.
        QCOMPARE(tick->rect().translated(-origin), r.canvas->scene().transform.mapRect(r.rows()[1]).toAlignedRect());
        QCOMPARE(canvas->childAt(tick->rect().center().x(), tick->rect().center().y()), tick);
        // Presses without a mouse event, and must do what a click on the tick does: end browsing
        // and move to the chapter's first token.
        tick->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!r.rig.session.isBrowsing());
        QCOMPARE(r.rig.session.cursor(), r.canvas->scene().chapters[1].firstToken);
        QCOMPARE(canvas->childCount(), 3);  // the overlay has gone
    }

    void screenshotsTheOverlayInEveryThemeAndTheRailWithACallout() {
        Reading r;
        r.follow();
        r.canvas->stepLines(2);
        // Colours sampled during the fade would be blends, so the overlay has to be fully present
        // first.
        QVERIFY(waitUntil([&] { return r.canvas->scene().browsingPresence == 1; }));
        const auto l = BrowsingOverlayLayout::make(1200, false);
        for (const auto theme : allCases<CuelineTheme>()) {
            r.rig.settings.setTheme(theme);
            const auto palette = r.rig.settings.palette();
            const QImage image = r.canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QString name = QString::fromUtf8(rawValue(theme).data(), qsizetype(rawValue(theme).size()));
            image.save(screenshots() + QStringLiteral("browsing-overlay-%1.png").arg(name));
            // The capsule in the current-word colour, right of its label; its text in the page colour.
            const QPoint capsule(int(l.button.right() - 8), int(l.button.center().y()));
            QVERIFY2(sameColour(colourAt(image, capsule), palette.current, 4), qPrintable(name));
            const QRect label = l.button.adjusted(30, 8, -16, -8).toRect();
            // Smoothed letter edges make a single text pixel unreliable, so the check counts
            // pixels close to the text colour.
            QVERIFY2(pixelsLike(image, label, palette.background, 24) > 40, qPrintable(name));
            // The pill: the amber at 0.16 over the page, the amber dot and text.
            const QColor pill = KitPaint::over(KitPaint::faded(pausedAmber(), 0.16), palette.background);
            QVERIFY2(sameColour(colourAt(image, QPoint(int(l.pill.left() + 5), int(l.pill.center().y()))), pill, 4),
                     qPrintable(name));
            QVERIFY(pixelsLike(image, l.pill.adjusted(28, 6, -10, -6).toRect(), pausedAmber(), 30) > 20);
            QVERIFY(pixelsLike(image, l.caption.toRect(), palette.upcoming, 90) > 20);
        }

        // The loop leaves its last theme set, so one theme is chosen before the palette is read
        // again.
        r.rig.settings.setTheme(CuelineTheme::classic);
        r.rig.session.resumeFollowing();
        const auto rows = r.rows();
        QTest::mouseMove(r.canvas.get(), rows[1].center().toPoint());
        // Waits for two fades, the callout coming in and the overlay going out, since either would
        // alter the sampled pixels.
        QVERIFY(waitUntil([&] { return r.rail().emphasis(1) == 1 && r.canvas->scene().browsingPresence == 0; }));
        const QImage image = r.canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(screenshots() + QStringLiteral("chapter-rail-callout.png"));
        const auto palette = r.rig.settings.palette();
        const QImage callout = ChapterRail::callout(r.canvas->scene().chapters[1], 1);
        // The callout's width is taken in logical units; raw image pixels would be twice as many
        // on a 2x screen and put the rectangle in the wrong place.
        const QRectF place = ChapterRailLayout::callout(rows[1], callout.deviceIndependentSize().width());
        QCOMPARE(place.right(), rows[1].left() - 8);
        // An alpha of 242 out of 255 lets about 5 percent of the page through, so the expected
        // colour is blended first.
        const QColor back = KitPaint::over(QColor(38, 38, 42, 242), palette.background);
        QVERIFY(sameColour(colourAt(image, QPoint(int(place.left() + 4), int(place.center().y()))), back, 4));
        QVERIFY(pixelsLike(image, place.adjusted(10, 4, -40, -4).toRect(), QColor(242, 242, 244), 40) > 30);
        // The reader's chapter at full strength, the hovered one ahead at 0.2 and 6 wide.
        QVERIFY(sameColour(colourAt(image, rows[0].center().toPoint()), palette.current, 4));
        const QColor ahead = KitPaint::over(KitPaint::faded(palette.current, 0.2), palette.background);
        // Above the band on the reader's line.
        QVERIFY(sameColour(colourAt(image, QPoint(int(rows[1].center().x()) + 2, int(rows[1].top()) + 10)), ahead, 6));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// rather than a header.
QUILLARO_WIDGET_TEST_MAIN(CanvasLayersTests)
#include "CanvasLayersTests.moc"
