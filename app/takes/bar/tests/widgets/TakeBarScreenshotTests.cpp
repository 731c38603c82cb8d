// The take bar as a presenter sees it under the page, light and dark: at rest in three rooms,
// counting down from 5 and at 1, live while recording and practising, with the saved-take notice,
// and the first-take card with its confetti over the capsule.

#include <QGraphicsOpacityEffect>
#include <QTest>

#include "TakeFileFixtures.h"
#include "TakeTestSupport.h"
#include "support/FakeDisplaySystem.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/display/ChapterBar.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/ConfettiBurst.h"
#include "quillaro/takes/FirstTakeCard.h"
#include "quillaro/takes/RecordingTimer.h"
#include "quillaro/takes/TakeAnnouncer.h"
#include "quillaro/takes/TakeBar.h"
#include "quillaro/takes/TakeBarButton.h"
#include "quillaro/takes/TakeThumbnail.h"
#include "quillaro/takes/TakeBarCountdown.h"
#include "quillaro/takes/TakeBarLive.h"
#include "quillaro/takes/TakeBarRest.h"
#include "quillaro/takes/TakeNotice.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

using Density = TakeBarLayout::Density;

struct BarStage : TakeRig {
    FakeDisplaySystem screens{{fakeScreen(1, "eDP-1", 0, 1440, 900, true)}};
    CuelineDisplayController displays{screens};
    QWidget page;
    TakeBar* bar = nullptr;

    explicit BarStage(int room, int height = 150, const std::string& text = "# Intro\nGood evening and welcome.\n# Demo\nHere it is.") {
        make(text);
        // As the cue display does: it lays the script out and hands the session its lines.
        session.setDisplayLines(
            LineBreaker(900, [](const std::string& w) { return 24.0 * double(w.size()); }).lines(session.script()));
        TakeActions actions{&session, controller.get(), &displays, &settings, {}, hands.timeline, hands.clock};
        TakeBar::Inputs inputs{actions, nullptr, {}, {}};
        inputs.recorder = &recorder;
        bar = new TakeBar(std::move(inputs), &page);
        page.resize(room, height);
        page.setAutoFillBackground(true);
        bar->placeIn(page.rect());
        page.show();
        QApplication::processEvents();
    }
    // The capsule in the page's coordinates.
    QRect capsule() const { return bar->capsule().translated(bar->pos()).toAlignedRect(); }
    bool settled() {
        return eventually([&] {
            return !bar->isChangingStage() && (std::abs(bar->capsule().width() - bar->layout().width) < 0.5 || bar->rest());
        });
    }
};

// Whether a colour is the dark glass (or close to it): dark, whatever the appearance.
bool darkGlass(const QColor& c) { return c.lightness() < 70; }

}  // namespace

class TakeBarScreenshotTests : public QObject {
    Q_OBJECT
private slots:
    void restInThreeRooms() {
        for (const auto& [room, density, name] : std::vector<std::tuple<int, Density, const char*>>{
                 {760, Density::full, "take-bar-rest-full"},
                 {450, Density::compact, "take-bar-rest-compact"},
                 {320, Density::minimal, "take-bar-rest-minimal"}}) {
            BarStage stage(room);
            QVERIFY(stage.bar->rest());
            QCOMPARE(stage.bar->rest()->density(), density);
            const Screenshots shots = captureLightAndDark(stage.page, "takes", name);
            const QRect c = stage.capsule();
            // The material plate, not the dark glass, at rest; the accent Record button inside.
            QVERIFY(!darkGlass(colourAt(shots.light, QPoint(c.left() + 3, c.center().y()))));
            // The buttons sit in the middle of the capsule's height, not against its top.
            const QRect rest = stage.bar->rest()->geometry();
            QCOMPARE(rest.top() - int(stage.bar->capsule().top()), int(stage.bar->capsule().bottom()) - rest.bottom() - 1);
            QVERIFY(pixelsLike(shots.light, c, AppPalette::accent.resolved(AppAppearanceScheme::light), 20) > 200);
            QVERIFY(pixelsLike(shots.dark, c, AppPalette::red.colour(), 50) > 10);
        }
    }

    // Practice reached by Tab: its ring shows whole above and below the button, inside the
    // capsule, in both appearances.
    void practicesFocusRingIsWholeInTheCapsule() {
        for (const AppAppearanceScheme scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            ForcedAppearance forced(scheme);
            BarStage stage(760);
            QVERIFY(stage.settled());
            TakeBarButton* practice = stage.bar->rest()->practiceButton();
            const QImage before = stage.page.grab().toImage();
            practice->setFocus(Qt::TabFocusReason);
            const QImage after = capture(stage.page, scheme, "takes", "take-bar-practice-focused");
            const QRect button(practice->mapTo(&stage.page, QPoint(0, 0)), practice->size());
            for (const int y : {button.top() - FocusRing::width / 2 - 1, button.bottom() + FocusRing::width / 2 + 1}) {
                const QPoint at(button.center().x(), y);
                QVERIFY2(!sameColour(colourAt(before, at), colourAt(after, at), 20),
                         qPrintable(QStringLiteral("no ring at y %1: %2").arg(y).arg(colourAt(after, at).name())));
            }
        }
    }

    // A script that gains chapters, or a cue display that starts presenting, widens what the bar
    // holds at rest: the capsule takes the new width at once and clips none of it.
    void restTakesTheWidthOfWhatItHoldsAsItChanges() {
        BarStage stage(760, 150, "Good evening and welcome.");
        QVERIFY(stage.bar->rest());
        QVERIFY(stage.bar->rest()->chapterMenu()->isHidden());
        const int before = stage.capsule().width();
        stage.session.load("# Intro\nGood evening and welcome.\n# Demo\nHere it is.");
        QVERIFY(!stage.bar->rest()->chapterMenu()->isHidden());
        QApplication::processEvents();
        const QRect rest = stage.bar->rest()->geometry().translated(stage.bar->pos());
        QVERIFY(stage.capsule().width() > before);
        QVERIFY2(stage.capsule().contains(rest), qPrintable(QStringLiteral("%1 wide, holds %2").arg(stage.capsule().width()).arg(rest.width())));
        // Every button whole inside the capsule, the Cueline chevron at the end too.
        const QWidget* chevron = stage.bar->rest()->cuelineButton()->chevron();
        const QRect end(chevron->mapTo(&stage.page, QPoint()), chevron->size());
        QVERIFY(stage.capsule().contains(end));
        // And back: the capsule narrows with its content.
        stage.session.load("Good evening and welcome.");
        QApplication::processEvents();
        QCOMPARE(stage.capsule().width(), before);
    }

    void countdownAtFiveAndOne() {
        BarStage stage(760);
        stage.controller->setPhase(take_phase::CountingDown{5});
        QVERIFY(stage.bar->countdown());
        // The rest stage leaves as the countdown fades in.
        QVERIFY(stage.bar->isChangingStage());
        QVERIFY(stage.settled());
        const Screenshots five = captureLightAndDark(stage.page, "takes", "take-bar-countdown-5");
        const QRect c = stage.capsule();
        QCOMPARE(qRound(stage.bar->capsule().width()), 268);
        // Dark glass inside the rounded end, in the light appearance too.
        QVERIFY(darkGlass(colourAt(five.light, QPoint(c.left() + 8, c.center().y()))));
        // The red arc at the top of the ring: (5 - 1) / 5 of it.
        const QRect ring = stage.bar->countdown()->ring()->geometry().translated(c.topLeft());
        QVERIFY(pixelsLike(five.light, QRect(ring.center().x() - 3, ring.top(), 6, 4), AppPalette::red.colour(), 60) > 3);

        stage.controller->setPhase(take_phase::CountingDown{1});
        QVERIFY(eventually([&] { return stage.bar->countdown()->ring()->shownFraction() == 0.0; }));
        const Screenshots one = captureLightAndDark(stage.page, "takes", "take-bar-countdown-1");
        QCOMPARE(stage.bar->countdown()->text(), QStringLiteral("Recording in 1"));
        QVERIFY(pixelsLike(one.dark, ring, AppPalette::red.colour(), 60) < 3);
    }

    void liveWhileRecordingAndPractising() {
        BarStage stage(760);
        stage.controller->setPhase(take_phase::Running{});
        QVERIFY(stage.bar->live());
        QVERIFY(stage.settled());
        const Screenshots recording = captureLightAndDark(stage.page, "takes", "take-bar-recording");
        const QRect c = stage.capsule();
        QVERIFY(darkGlass(colourAt(recording.light, QPoint(c.left() + 8, c.center().y()))));
        // "REC" drawn in white beside the red dot, the clock after it, and the chapter bar.
        const QRect status = stage.bar->live()->statusLabel()->geometry().translated(
            stage.bar->live()->statusLabel()->parentWidget()->mapTo(stage.bar->live(), QPoint()) + c.topLeft());
        QVERIFY(pixelsLike(recording.light, status, Qt::white, 40) > 15);
        QVERIFY(stage.bar->live()->clock());
        QCOMPARE(stage.bar->live()->clock()->text(), QStringLiteral("00:00"));
        QVERIFY(stage.bar->live()->chapterBar()->isVisible());

        stage.controller->setPhase(take_phase::Idle{});
        stage.bar->rest()->practiceButton()->click();
        QVERIFY(eventually([&] { return stage.bar->live() != nullptr; }));
        QVERIFY(stage.settled());
        const Screenshots practising = captureLightAndDark(stage.page, "takes", "take-bar-practising");
        QCOMPARE(stage.bar->live()->texts().status, QStringLiteral("Practising"));
        QVERIFY(!stage.bar->live()->clock());
        QVERIFY(pixelsLike(practising.dark, stage.capsule(), AppPalette::green.colour(), 40) > 10);
        stage.session.stop();
    }

    void theNoticeAndTheFirstTakeCelebrationAboveTheCapsule() {
        BarStage stage(760, 560);
        // An earlier take beside it: the first take of this installation gets the notice.
        writeBytes(stage.folder / "Takes" / "Older.mov");
        const auto take = stage.folder / "Takes" / "Talk 2026-03-03 at 14.30.00.mov";
        QVERIFY(makeMovie(take, 640, 360));
        stage.bar->announcer()->announce(take);
        QVERIFY(eventually([&] { return stage.bar->notice()->presence() == 1.0; }));
        QCOMPARE(stage.bar->notice()->text(), QStringLiteral("Take saved to Takes"));
        const Screenshots notice = captureLightAndDark(stage.page, "takes", "take-bar-notice");
        const QRect n = stage.bar->notice()->capsuleRect().translated(stage.bar->notice()->pos());
        QVERIFY(n.bottom() < stage.capsule().top());
        QVERIFY(pixelsLike(notice.light, n, AppPalette::green.colour(), 40) > 10);
        stage.hands.advance(5.1);
        QVERIFY(eventually([&] { return !stage.bar->notice()->isVisible(); }));

        // A second installation's first take, alone in its folder.
        BarStage fresh(760, 560);
        const auto first = fresh.folder / "Takes" / "Talk 2026-03-03 at 14.30.00.mov";
        QVERIFY(makeMovie(first, 640, 360));
        fresh.bar->announcer()->announce(first);
        QVERIFY(fresh.bar->firstTakeCard());
        QVERIFY(eventually([&] {
            return !fresh.bar->firstTakeCard()->thumbnail()->frame().isNull() &&
                   fresh.bar->firstTakeCard()->graphicsEffect() &&
                   fresh.bar->firstTakeCard()->pos().y() + fresh.bar->firstTakeCard()->cardRect().bottom() <
                       fresh.capsule().top() - 10;
        }, 10));
        QVERIFY(fresh.bar->burst()->isRunning());
        fresh.hands.advance(0.7);
        QVERIFY(eventually([&] {
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(fresh.bar->firstTakeCard()->graphicsEffect());
            return fade && fade->opacity() == 1.0;
        }));
        const Screenshots card = captureLightAndDark(fresh.page, "takes", "take-bar-first-take");
        QVERIFY(!fresh.bar->notice()->isVisible());
        int confetti = 0;
        for (const QColor c : {QColor(0xF5B83D), QColor(0xE8684A), QColor(0x3FBF8F), QColor(0x5AB0F0)})
            confetti += pixelsLike(card.light, fresh.page.rect(), c, 8);
        QVERIFY2(confetti > 300, qPrintable(QString::number(confetti)));
        // "Record another" hides the card; the burst goes on.
        QTest::mouseClick(fresh.bar->firstTakeCard()->recordAnotherButton(), Qt::LeftButton);
        QVERIFY(eventually([&] { return !fresh.bar->firstTakeCard(); }));
        QVERIFY(fresh.bar->burst()->isRunning());
    }
};

QUILLARO_WIDGET_TEST_MAIN(TakeBarScreenshotTests)
#include "TakeBarScreenshotTests.moc"
