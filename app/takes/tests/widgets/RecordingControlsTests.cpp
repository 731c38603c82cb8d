// The record button and the recording controls on the real recorder and take controller: what the
// button says in each phase, which status line wins, Dismiss, the take's clock, and the pictures.

#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "TakeTestSupport.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/RecordButton.h"
#include "quillaro/takes/RecordingBadge.h"
#include "quillaro/takes/RecordingControls.h"
#include "quillaro/takes/RecordingTimer.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

// The controls over a take rig, 280 wide, shown.
struct ControlsRig : TakeRig {
    // The order matters: make() has to run first because the next line dereferences the
    // controller. The controls get the timeline and clock of the rig's hands, so time moves for
    // them when a test calls hands.advance. Events are processed last, so the show and the first
    // layout are delivered before a test asks what is visible.
    explicit ControlsRig(FileReveal reveal = FileReveal()) {
        make();
        controls = std::make_unique<RecordingControls>(
            recorder, *controller, RecordingControls::Services{std::move(reveal), hands.timeline, hands.clock});
        controls->resize(280, 120);
        controls->show();
        QApplication::processEvents();
    }
    // The controls were built on the recorder and controller of the base rig, so they go while
    // both still exist.
    ~ControlsRig() { controls.reset(); }

    // A finished sound take, so the recorder has a last recording.
    std::filesystem::path recordSound() {
        const auto file = folder / "Takes" / "Sound take.m4a";
        std::filesystem::create_directories(file.parent_path());
        // The folder has to exist before the recorder is given a file in it. Five rounds of sound
        // go in before the stop, and the wait on stop() means the file is finished by the time the
        // path is returned, so callers can check the controls at once.
        recorder.startSound(file, hands.clock->wallNow());
        for (int i = 0; i < 5; ++i) sound();
        wait(recorder.stop());
        return file;
    }
    // The recorder's own failure: a camera take with the camera off.
    void failRecorder() { recorder.start(folder / "Takes", std::nullopt, hands.clock->wallNow()); }

    std::unique_ptr<RecordingControls> controls;
};

QColor resolved(const DynamicColour& c, AppAppearanceScheme s) { return c.resolved(s); }


}  // namespace

// Each slot makes its own rig or widgets, so no phase, failure or recording carries over and the
// slots can run alone or in a different order.
class RecordingControlsTests : public QObject {
    Q_OBJECT
private slots:
    // The first part goes through real clicks and the real controller. The second sets phases
    // directly, to reach Failed and Running without making a take, and the last part uses a button
    // of its own with a counting callback.
    void theButtonSaysWhatAClickDoesAndEveryClickToggles() {
        ControlsRig rig;
        RecordButton& button = *rig.controls->recordButton();
        QCOMPARE(button.text(), QStringLiteral("Record"));
        QCOMPARE(button.toolTip(), QStringLiteral("Record the camera and microphone, and follow your voice"));
        QCOMPARE(button.height(), 44);
        // A click starts a take: the button offers to cancel it, and a second click does.
        QTest::mouseClick(&button, Qt::LeftButton);
        // Read straight after the click, without waiting for a phase: the offer to cancel has to
        // be there from the start of the take. The same text is checked again once CountingDown is
        // reached, so it must not change in between.
        QCOMPARE(button.text(), QStringLiteral("Cancel this take"));
        QVERIFY(eventually([&] { return rig.is<take_phase::CountingDown>(); }));
        QCOMPARE(button.text(), QStringLiteral("Cancel this take"));
        QTest::mouseClick(&button, Qt::LeftButton);
        // Cancelling is waited for, as the way back to Idle need not be finished when the click
        // returns.
        QVERIFY(eventually([&] { return rig.is<take_phase::Idle>(); }));
        QCOMPARE(button.text(), QStringLiteral("Record"));
        // A failure looks like rest.
        rig.controller->setPhase(take_phase::Failed{"The take failed."});
        // The whole look is compared with the one for Idle, not just the title, so a difference in
        // any part that takes part in the comparison would show here.
        QCOMPARE(button.look(), RecordButtonLook::of(take_phase::Idle{}));
        rig.controller->setPhase(take_phase::Running{});
        QCOMPARE(button.text(), QStringLiteral("Stop and save"));
        // The value moves over time, so it is polled. It is compared with exactly 1.0, which asks
        // that the animation end on its target and not merely near it; the way back to 0.0 is held
        // to the same.
        QVERIFY(eventually([&] { return button.runningValue() == 1.0; }));
        rig.controller->setPhase(take_phase::Idle{});
        QVERIFY(eventually([&] { return button.runningValue() == 0.0; }));

        // Held down, a button shrinks to 0.97 until let go.
        int clicks = 0;
        // The counter is declared before the button because the callback refers to it and must not
        // outlive it.
        RecordButton held([&] { ++clicks; });
        held.resize(200, 44);
        held.show();
        QTest::mousePress(&held, Qt::LeftButton);
        // The shrinking has to finish before the release is sent. Released earlier, the button
        // could turn back before it ever reached pressedScale.
        QVERIFY(eventually([&] { return held.scale() == RecordButton::pressedScale; }));
        QTest::mouseRelease(&held, Qt::LeftButton);
        QVERIFY(eventually([&] { return held.scale() == 1.0; }));
        // A press and a release sent apart, with the whole animation between them, still count as
        // one click.
        QCOMPARE(clicks, 1);
    }

    void theLastRecordingIsOfferedOnlyWhileItsFileIsThere() {
        ControlsRig rig;
        RecordingControls& controls = *rig.controls;
        const auto last = rig.recordSound();
        // The button has to be visible first, or its absence later would prove nothing about the
        // file being moved.
        QVERIFY(controls.lastRecordingButton()->isVisible());
        // Moved away, as to the Trash: nothing left to show.
        const auto trashed = last.parent_path() / ".trashed";
        std::filesystem::rename(last, trashed);
        // Nothing tells the controls about the rename. They have to notice the missing file for
        // themselves, so the check polls instead of looking once.
        QVERIFY(eventually([&] { return !controls.lastRecordingButton()->isVisible(); }));
        std::filesystem::rename(trashed, last);
    }

    // There are two separate sources of failure here: the recorder's failure() and the
    // controller's Failed phase. The test sets the first, lays the second over it, dismisses both
    // with one click, then repeats with the first alone.
    void theTakesFailureWinsAndDismissClearsBoth() {
        ControlsRig rig;
        RecordingControls& controls = *rig.controls;
        // Nothing recorded, nothing failed: only the button.
        QVERIFY(!controls.dismissButton()->isVisible());
        QVERIFY(!controls.lastRecordingButton()->isVisible());
        // The timer is a widget that exists while a take runs, so at rest the accessor gives null
        // and not a hidden clock.
        QVERIFY(!controls.timer());

        const auto last = rig.recordSound();
        QVERIFY(controls.lastRecordingButton()->isVisible());
        QCOMPARE(controls.lastRecordingButton()->text(), QStringLiteral("Show last recording"));
        // The tooltip is rich text, so it is turned back into plain text before it is compared
        // with the path. Comparing the raw string would trip over markup and escaped characters.
        QCOMPARE(QTextDocumentFragment::fromHtml(controls.lastRecordingButton()->toolTip()).toPlainText(),
                 QString::fromStdString(last.string()));

        rig.failRecorder();
        QVERIFY(rig.recorder.failure());
        // The phase is not Failed at this point, so the text shown can come from the recorder
        // alone.
        QCOMPARE(controls.failureText()->text(), QString::fromStdString(*rig.recorder.failure()));
        rig.controller->setPhase(take_phase::Failed{"The iPhone didn't start recording."});
        // Both failures are now set, and the controller's replaces the recorder's in the same
        // label.
        QCOMPARE(controls.failureText()->text(), QStringLiteral("The iPhone didn't start recording."));
        QVERIFY(controls.dismissButton()->isVisible());
        // The file is still on disk, so it is the failure that hides this button. Failure and last
        // recording do not show together.
        QVERIFY(!controls.lastRecordingButton()->isVisible());

        // One click has to clear both sources. If it reset the phase alone, the recorder's message
        // would come up from underneath and Dismiss would stay.
        QTest::mouseClick(controls.dismissButton(), Qt::LeftButton);
        QVERIFY(rig.is<take_phase::Idle>());
        QCOMPARE(rig.recorder.failure(), std::nullopt);
        QVERIFY(!controls.dismissButton()->isVisible());
        // Dismissing forgets the failures but not the last recording, which comes back without a
        // new take.
        QVERIFY(controls.lastRecordingButton()->isVisible());

        // The recorder's failure alone: Dismiss clears it and the phase stays at rest.
        rig.failRecorder();
        QVERIFY(controls.dismissButton()->isVisible());
        QTest::mouseClick(controls.dismissButton(), Qt::LeftButton);
        QVERIFY(rig.is<take_phase::Idle>());
        QCOMPARE(rig.recorder.failure(), std::nullopt);
    }

    void theLastRecordingIsShownInTheFileManager() {
        // The bus is private to the test, so the request reaches the fake manager and not the
        // desktop's own. Bus and manager are declared before the rig and therefore outlive the
        // controls that talk to them.
        PrivateBus bus;
        QVERIFY(bus.isRunning());
        FakeFileManager manager(bus);
        ControlsRig rig(FileReveal(bus.connect(QStringLiteral("controls"))));
        const auto last = rig.recordSound();
        QTest::mouseClick(rig.controls->lastRecordingButton(), Qt::LeftButton);
        // The request travels over the bus, so it arrives some time after the click; up to three
        // seconds are allowed.
        QVERIFY(waitUntil([&] { return !manager.shown().empty(); }, 3000));
        // The first request must name the recorded file and nothing else.
        QCOMPARE(manager.shown().front(), FileReveal::uris({last}));
    }

    void theClockCountsWhileTheTakeRuns() {
        ControlsRig rig;
        // The phase is set directly and no take is started, which is how a running phase without a
        // start time comes about.
        rig.controller->setPhase(take_phase::Running{});
        QVERIFY(rig.controls->timer());
        // Without a start time it stays at zero.
        QCOMPARE(rig.controls->timer()->text(), QStringLiteral("00:00"));
        // Two seconds pass on the rig's clock. With no start time there is nothing to count from,
        // so the text must not move.
        rig.hands.advance(2);
        QCOMPARE(rig.controls->timer()->text(), QStringLiteral("00:00"));
        rig.controller->setPhase(take_phase::Idle{});
        QVERIFY(!rig.controls->timer());

        const Date now = rig.hands.clock->wallNow();
        // 3725 seconds are 3600 + 2 × 60 + 5, so the text is 1:02:05. The hour part appears
        // without a leading zero, while a time under an hour has just minutes and seconds.
        RecordingTimer long_(now - 3725s, rig.hands.timeline, rig.hands.clock);
        QCOMPARE(long_.text(), QStringLiteral("1:02:05"));
        // A start two seconds in the future gives an elapsed time of -2, which must read as zero
        // and not as a negative time.
        RecordingTimer early(now + 2s, rig.hands.timeline, rig.hands.clock);
        QCOMPARE(early.text(), QStringLiteral("00:00"));
        rig.hands.advance(1);
        // One second on, the early timer is at -1 and still shows zero, while the long one has
        // gone from 3725 to 3726 seconds.
        QCOMPARE(early.text(), QStringLiteral("00:00"));
        QCOMPARE(long_.text(), QStringLiteral("1:02:06"));
        rig.hands.advance(2);
        // Three seconds have passed in all, so the start two seconds ahead is now one second ago.
        QCOMPARE(early.text(), QStringLiteral("00:01"));
    }

    void theButtonInEachPhaseLightAndDark() {
        QWidget panel;
        auto* column = new QVBoxLayout(&panel);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        std::vector<RecordButton*> buttons;
        for (const TakePhase& phase : std::vector<TakePhase>{take_phase::Idle{}, take_phase::CountingDown{3}, take_phase::Running{}}) {
            // The panel owns the buttons as their parent; the vector holds plain pointers for the
            // checks below and must not be used once the panel has gone.
            auto* button = new RecordButton([] {}, &panel);
            button->setPhase(phase);
            column->addWidget(button);
            buttons.push_back(button);
        }
        // The height is three buttons of 44, two gaps of 10 and the top and bottom margins of 12,
        // so 132 + 20 + 24 = 176. With that, the column can give each button its own height
        // without stretching or squeezing.
        panel.resize(260, 3 * 44 + 2 * 10 + 24);
        panel.show();
        // The picture has to wait for the third button to finish its change to the running look,
        // as its fill is compared with the full red below.
        QVERIFY(waitUntil([&] { return buttons[2]->runningValue() == 1.0; }, 3000));
        const auto shots = captureLightAndDark(panel, "takes", "record-button");
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& shot = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            // The point is 20 in from the left and halfway down a 44 high button. It has to fall
            // on bare fill, clear of dot and title, or the colour compared would not be the
            // button's.
            const QPoint restFill = buttons[0]->geometry().topLeft() + QPoint(20, 22);
            const QPoint stopFill = buttons[2]->geometry().topLeft() + QPoint(20, 22);
            QVERIFY(sameColour(colourAt(shot, restFill), resolved(AppPalette::raised, scheme)));
            // The running button is the same red in light and dark, so it is not resolved for the
            // scheme as the fill at rest is.
            QVERIFY(sameColour(colourAt(shot, stopFill), AppPalette::red.colour()));
            // The red dot at rest, the title in ink; white on red while recording.
            QVERIFY(pixelsLike(shot, buttons[0]->geometry(), AppPalette::red.colour(), 30) > 60);
            // Text is smoothed at its edges, so the check counts pixels near the ink colour, with
            // a wide tolerance, and asks for a minimum number instead of exact positions.
            QVERIFY(pixelsLike(shot, buttons[1]->geometry(), resolved(AppPalette::ink, scheme), 60) > 40);
            QVERIFY(pixelsLike(shot, buttons[2]->geometry(), QColor(Qt::white), 30) > 80);
        }
    }

    // One rig goes through three looks in turn: a failure, a last recording and a running take.
    // The height is taken again from the size hint for each, because the rows on show differ.
    void theControlsWithAFailureLightAndDark() {
        ControlsRig rig;
        rig.controller->setPhase(take_phase::Failed{"Not enough free space to record."});
        // The message has to be laid out before the size hint is read, or the picture would be cut
        // to the height the controls had without it.
        QApplication::processEvents();
        rig.controls->resize(260, rig.controls->sizeHint().height());
        const auto shots = captureLightAndDark(*rig.controls, "takes", "recording-controls-failure");
        // geometry() is relative to the label's parent, while the picture is of the whole
        // controls. Adding the parent's position converts one to the other, which holds as long as
        // that parent sits directly in the controls.
        const QRect text = rig.controls->failureText()->geometry().translated(rig.controls->failureText()->parentWidget()->pos());
        for (const QImage* shot : {&shots.light, &shots.dark}) {
            QVERIFY(pixelsLike(*shot, text, AppPalette::red.colour(), 60) > 30);
        }
        // The failure has to go first, because the last recording is not offered while one is
        // shown.
        rig.controller->setPhase(take_phase::Idle{});
        rig.recordSound();
        QApplication::processEvents();
        rig.controls->resize(260, rig.controls->sizeHint().height());
        captureLightAndDark(*rig.controls, "takes", "recording-controls-last");
        rig.controller->setPhase(take_phase::Running{});
        // The button's change to the running look must be over before the last picture, so that no
        // half-way state is captured.
        QVERIFY(waitUntil([&] { return rig.controls->recordButton()->runningValue() == 1.0; }, 3000));
        rig.controls->resize(260, rig.controls->sizeHint().height());
        captureLightAndDark(*rig.controls, "takes", "recording-controls-running");
    }

    void theBadgeLightAndDark() {
        QWidget stage;
        stage.setStyleSheet(QStringLiteral("background: #556677"));
        stage.setAutoFillBackground(true);
        auto* badge = new RecordingBadge(&stage);
        // The badge sits at the stage's origin, so the rectangles from capsule() can be used on
        // the stage's picture without converting them.
        badge->move(0, 0);
        badge->resize(badge->sizeHint());
        stage.resize(120, 60);
        const auto shots = captureLightAndDark(stage, "takes", "recording-badge");
        // The size hint is the capsule plus one margin above and one below it.
        QCOMPARE(badge->sizeHint().height(), 2 * RecordingBadge::margin + badge->capsule().height());
        // An 8 by 8 square, 8 in from the capsule's left edge and centred on its height by
        // starting 4 above the middle. It holds 64 pixels, of which more than 20 must be close to
        // red, leaving room for a round dot with soft edges.
        const QRect dot(badge->capsule().left() + 8, badge->capsule().center().y() - 4, 8, 8);
        QVERIFY(pixelsLike(shots.light, dot, AppPalette::red.colour(), 40) > 20);
        QVERIFY(pixelsLike(shots.dark, badge->capsule(), QColor(Qt::white), 40) > 15);
    }
};

// The .moc file included after this holds the meta-object code for the class above. A class with
// Q_OBJECT defined in a .cpp file needs it, or the program does not link.
QUILLARO_WIDGET_TEST_MAIN(RecordingControlsTests)
#include "RecordingControlsTests.moc"
