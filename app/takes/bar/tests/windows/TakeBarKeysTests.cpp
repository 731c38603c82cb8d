// The take bar in a real window on the test X server: its keys start, cancel and stop a take
// of the real take controller, and its cue display button follows the screens.

#include <QApplication>
#include <QTest>

#include <QMenu>

#include "TakeTestSupport.h"
#include "support/FakeDisplaySystem.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/ConfettiBurst.h"
#include "quillaro/takes/FirstTakeCard.h"
#include "quillaro/takes/TakeBar.h"
#include "quillaro/takes/TakeBarButton.h"
#include "quillaro/takes/TakeBarCountdown.h"
#include "quillaro/takes/TakeBarLive.h"
#include "quillaro/takes/TakeBarRest.h"

namespace quillaro {
namespace {

// Member order matters here. The bar is a child of window and holds raw pointers into rig and
// controller; members are destroyed in reverse, so window takes the bar down before the things it
// points at.
struct BarWindow : ::testing::Test {
    test::TakeRig rig;
    test::FakeDisplaySystem screens{{test::fakeScreen(1, "eDP-1", 0, 1440, 900, true)}};
    CuelineDisplayController controller{screens};
    QWidget window;
    TakeBar* bar = nullptr;

    void open(const std::string& text = "Good evening and welcome.") {
        screens.working = 1;
        rig.make(text);
        // The bar runs on the rig's hand-driven timeline, so the tests move a take along by
        // advancing it.
        TakeActions actions{&rig.session, rig.controller.get(), &controller, &rig.settings, {}, rig.hands.timeline};
        bar = new TakeBar({actions, nullptr, {}, {}}, &window);
        window.resize(900, 300);
        bar->installKeys(&window);
        bar->placeIn(window.rect());
        window.show();
        window.activateWindow();
        // Activation arrives asynchronously from the X server, so no key is sent before it. A
        // failed ASSERT returns from open() only, not from the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window, Qt::Key(key), modifiers);
    }
};

// One window goes through start, cancel, start again and stop, so the second take also proves that
// the cancelled one left nothing behind that blocks it.
TEST_F(BarWindow, CtrlRStartsATakeFromRestEscapeCancelsItsCountdownAndCtrlRStopsItWhileLive) {
    open();
    ASSERT_TRUE(bar->rest());
    key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return rig.is<take_phase::CountingDown>(); })) << rig.describe();
    ASSERT_TRUE(bar->countdown());
    EXPECT_EQ(bar->countdown()->text(), QStringLiteral("Recording in 5"));
    // layout() gives the width the capsule is heading for, so this holds without waiting for the
    // capsule to finish its change.
    EXPECT_EQ(bar->layout().width, 268);

    key(Qt::Key_Escape);
    // The phase must be Idle as soon as the key returns, while the rest stage may come a little
    // later and is waited for.
    EXPECT_TRUE(rig.is<take_phase::Idle>());
    ASSERT_TRUE(test::eventually([&] { return bar->rest() != nullptr; }));

    key(Qt::Key_R, Qt::ControlModifier);
    // The cancelled start ends at its next tick, and the new one waits for it.
    ASSERT_TRUE(rig.hands.advanceUntil([&] {
        // Qt's queued events have to run between steps of the hand-driven time, or the phase could
        // not be seen to change.
        QCoreApplication::processEvents();
        return rig.is<take_phase::CountingDown>();
    })) << rig.describe();
    rig.countDown();
    ASSERT_TRUE(test::eventually([&] { return rig.is<take_phase::Running>(); })) << rig.describe();
    ASSERT_TRUE(test::eventually([&] { return bar->live() != nullptr; }));
    EXPECT_EQ(bar->live()->texts().status, QStringLiteral("REC"));
    EXPECT_EQ(bar->live()->stopButton()->title(), QStringLiteral("Stop & save"));
    rig.recordFor(0.5);

    key(Qt::Key_R, Qt::ControlModifier);
    // Waiting for exactly one finish, as well as Idle, shows that the cancelled start was not
    // counted as a finished take.
    ASSERT_TRUE(test::eventually([&] { return rig.is<take_phase::Idle>() && rig.finishes == 1; })) << rig.describe();
    EXPECT_TRUE(test::eventually([&] { return bar->rest() != nullptr; }));
    // Fatal on failure, because the value is dereferenced below.
    ASSERT_TRUE(rig.controller->lastSaved());
    // The installation's first take, alone in its folder: the card above the bar and the confetti.
    ASSERT_TRUE(bar->firstTakeCard());
    EXPECT_EQ(bar->firstTakeCard()->recording(), *rig.controller->lastSaved());
    EXPECT_TRUE(bar->burst()->isRunning());
    EXPECT_LT(bar->firstTakeCard()->geometry().top(), bar->geometry().top());
}

// Practice is live on the bar without a take. Ctrl+R must therefore end it and leave the
// controller Idle, not start a recording.
TEST_F(BarWindow, PracticeFromTheBarIsLiveAndCtrlRAndEscapeOnlyStopWhatTheyShould) {
    open();
    bar->rest()->practiceButton()->click();
    ASSERT_TRUE(test::eventually([&] { return bar->live() != nullptr; }));
    EXPECT_EQ(bar->live()->texts().status, QStringLiteral("Practising"));
    EXPECT_EQ(bar->live()->stopButton()->title(), QStringLiteral("Stop"));
    // Escape stops a live reading only where the host says so; this host does not.
    key(Qt::Key_Escape);
    EXPECT_TRUE(bar->live());
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return bar->rest() != nullptr; }));
    EXPECT_TRUE(rig.is<take_phase::Idle>());
}

TEST_F(BarWindow, TheCuelineButtonOpensTheScreenMenuWithOneScreenAndTogglesWithTwo) {
    open();
    TakeBarCuelineButton* button = bar->rest()->cuelineButton();
    EXPECT_FALSE(button->toggles());
    EXPECT_EQ(button->help(), QStringLiteral("No second display detected. Connect the Cueline, or pick a screen."));

    screens.change({test::fakeScreen(1, "eDP-1", 0, 1440, 900, true),
                    test::fakeScreen(2, "R&D Wall", 1440, 1920, 1080)});
    // The controller is told by hand, after the fake's list has changed, so that it reads the new
    // screens.
    controller.screensChanged();
    EXPECT_TRUE(button->toggles());
    QStringList rows;
    for (QAction* a : button->screenMenu()->actions()) rows << a->text();
    // Qt reads a single ampersand in an action's text as a mnemonic mark, so the name "R&D Wall"
    // has to be doubled to show as written.
    EXPECT_TRUE(rows.contains(QStringLiteral("R&&D Wall · 1920×1080"))) << rows.join(" | ").toStdString();
    button->mainPart()->click();
    ASSERT_TRUE(controller.isPresenting());
    // The toggle picks the second screen, not the first one with id 1.
    EXPECT_EQ(controller.activeDisplay()->id, 2u);
    EXPECT_EQ(button->mainPart()->title(), QStringLiteral("Hide Cueline"));
    button->mainPart()->click();
    EXPECT_FALSE(controller.isPresenting());
}

}  // namespace
}  // namespace quillaro

// The tests need their own main because a QApplication must exist before the fixture builds its
// QWidget.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quillaro::test::prepareWidgetTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
