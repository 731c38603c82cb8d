/*
 * Drives the display controller through presenting, replacing, screen changes and dismissal,
 * against a fake display system and fake panels that record what they are asked to do. Tests set
 * or change the fake's screens, call the controller, then read its state along with the recorded
 * frames, placements and signals. Dropped windows and panels are deleted later through Qt's event
 * queue, so tests that check for their removal call settle() first. The fixture also collects the
 * log lines of the display category.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>

#include "GuiApplication.h"
#include "support/FakeDisplaySystem.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineDisplayWindow.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The screens sit side by side, the second starting at x 1440 where the first ends. Their visible
// frames begin 25 below the top. An exclusive window covers the side monitor, but on the laptop it
// stays windowed.
const FakeScreen laptop = fakeScreen(1, "eDP-1", 0, 1440, 900, true);
const FakeScreen side = fakeScreen(2, "Side Monitor", 1440, 2560, 1440);

struct ControllerTest : ::testing::Test {
    ControllerTest() {
        ensureGuiApplication();
        // The lines compared in these tests are let through at info level; the destructor sets the
        // threshold to notice again.
        Logger::setThreshold(LogLevel::info);
        Logger::setSink([this](const Logger::Record& r) {
            if (r.category == "display") logged.emplace_back(r.message);
        });
    }
    ~ControllerTest() override {
        // The sink holds a pointer to this fixture and writes to its list, so it has to go before
        // the members do.
        Logger::setSink({});
        Logger::setThreshold(LogLevel::notice);
        // Deletions still pending are carried out here, in the destructor body, while the fake
        // system and panels are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<std::string> logged;
    FakeDisplaySystem system{{laptop, side}};
    FakePanels panels;

    // A label is easy to recognise again: the tests find it in the window with a qobject_cast.
    static CuelineDisplayController::ContentFactory content() {
        return [] { return std::make_unique<QLabel>("cue text"); };
    }
    // at() throws for a window the fake has no record of, which fails the test. Records outlast
    // the showing, so a dismissed window can still be looked up by its address.
    const FakeDisplaySystem::Window& shown(const CuelineDisplayController& c) { return system.windows.at(c.window()); }
    // Runs what was left for after the event: the dropped windows and panels go.
    static void settle() {
        QCoreApplication::processEvents();
        // processEvents() alone doesn't deliver deferred deletions made outside a running event
        // loop, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace

TEST_F(ControllerTest, ModeAndFrameFollowTheScreenAndTheExclusiveWish) {
    struct Case {
        FakeScreen screen;
        bool exclusive;
        CueWindowMode mode;
        QRect frame;
        std::vector<std::string> log;
    };
    FakeScreen roomy = fakeScreen(1, "eDP-1", 0, 1440, 900, true);  // visible 1440 x 875
    FakeScreen small = laptop;
    small.visibleFrame = QRect(0, 25, 1024, 740);
    FakeScreen external = side;
    // A windowed frame is 1280 x 800 centred in the visible frame, halves dropped: on the laptop x
    // is (1440 - 1280) / 2 = 80 and y is 25 + (875 - 800) / 2 = 62. Where that doesn't fit, as in
    // 1024 x 740, the window takes the whole visible frame. A covering window takes the full
    // screen, including the top 25.
    const Case cases[] = {
        {roomy, true, CueWindowMode::windowed, QRect(80, 62, 1280, 800), {}},
        {small, true, CueWindowMode::windowed, QRect(0, 25, 1024, 740), {}},
        {external, true, CueWindowMode::covering, QRect(1440, 0, 2560, 1440), {"covering display 2 (Side Monitor)"}},
        {external, false, CueWindowMode::windowed, QRect(1440 + 640, 25 + 307, 1280, 800), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.target.name + (c.exclusive ? " exclusive" : ""));
        // The fixture lives through the whole loop, so lines from an earlier case would otherwise
        // be counted in this one.
        logged.clear();
        // Set before the controller is made, because it reads the screens on construction.
        system.screens = {c.screen};
        CuelineDisplayController controller(system);
        controller.present(c.screen.target, c.exclusive, content());
        ASSERT_TRUE(controller.window());
        EXPECT_EQ(controller.window()->mode(), c.mode);
        EXPECT_EQ(shown(controller).frame, c.frame);
        EXPECT_EQ(shown(controller).screen, c.screen.target.id);
        EXPECT_TRUE(shown(controller).shown);
        EXPECT_EQ(controller.window()->windowTitle(), "Cueline");
        EXPECT_EQ(controller.window()->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_TRUE(qobject_cast<QLabel*>(controller.window()->content()));
        EXPECT_EQ(logged, c.log);
        EXPECT_TRUE(controller.isPresenting());
        EXPECT_EQ(controller.activeDisplay(), c.screen.target);
    }
}

TEST_F(ControllerTest, ThePanelFloatsAboveACoveringWindowOnlyOnItsOwnScreen) {
    struct Case {
        const char* name;
        std::vector<FakeScreen> screens;
        FakeScreen on;
        bool exclusive;
        std::uint32_t panelScreen;
        bool above;
    };
    // The panel goes to the main screen, display 1, when that is present, and otherwise shares the
    // only one. It is tied to the cue window just where both are on one screen and the window
    // covers it; in the other three cases no window is passed.
    const Case cases[] = {
        {"covering, shared", {side}, side, true, 2, true},
        {"covering, other screen", {laptop, side}, side, true, 1, false},
        {"windowed, shared", {laptop}, laptop, true, 1, false},
        {"windowed, other screen", {laptop, side}, side, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.screens = c.screens;
        // In the first case display 1 is not among the screens, so the main id matches nothing and
        // the panel has to end up on display 2.
        system.main = 1;
        // A fresh recorder per case keeps index 0 the panel of this case. It is declared before
        // the controller and so outlives it.
        FakePanels made;
        CuelineDisplayController controller(system);
        controller.setMakePanel(made.factory());
        controller.present(c.on.target, c.exclusive, content());
        ASSERT_EQ(made.made.size(), 1u);
        const auto& log = *made.made[0];
        ASSERT_EQ(log.placements.size(), 1u);
        EXPECT_EQ(log.placements[0].on.id, c.panelScreen);
        EXPECT_EQ(log.placements[0].above, c.above ? controller.window() : nullptr);
        EXPECT_EQ(log.fronts, 1);
        EXPECT_EQ(controller.panel() != nullptr, true);
    }
    // Without a factory there is never a panel.
    CuelineDisplayController bare(system);
    // The side monitor is available here because the last case above left both screens in place.
    bare.present(side.target, true, content());
    EXPECT_TRUE(bare.window());
    EXPECT_FALSE(bare.panel());
}

TEST_F(ControllerTest, PresentingAgainReplacesTheWindowAndThePanel) {
    CuelineDisplayController controller(system);
    controller.setMakePanel(panels.factory());
    QSignalSpy presenting(&controller, &CuelineDisplayController::isPresentingChanged);
    // The spy only counts signals; this list keeps what isPresenting() answered at the moment each
    // was sent.
    std::vector<bool> states;
    QObject::connect(&controller, &CuelineDisplayController::isPresentingChanged,
                     [&] { states.push_back(controller.isPresenting()); });

    controller.present(laptop.target, true, content());
    const CuelineDisplayWindow* first = controller.window();
    controller.present(side.target, true, content());
    // The false in the middle shows that the second present() dismisses the first window before it
    // shows its own.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(presenting.count(), 3);
    EXPECT_EQ(controller.activeDisplay(), side.target);
    EXPECT_NE(controller.window(), first);
    // The old pointer is used only as an address to compare and as a lookup key, never followed.
    EXPECT_FALSE(system.windows.at(first).shown);
    EXPECT_EQ(system.shownWindows(), 1);
    ASSERT_EQ(panels.made.size(), 2u);
    // The old panel is taken off the screen at once, but its destruction is checked only after
    // settle().
    EXPECT_EQ(panels.made[0]->outs, 1);
    settle();
    EXPECT_TRUE(panels.made[0]->destroyed);
    EXPECT_FALSE(panels.made[1]->destroyed);
}

TEST_F(ControllerTest, AGoneTargetStillDismisses) {
    CuelineDisplayController controller(system);
    controller.setMakePanel(panels.factory());
    controller.present(side.target, true, content());
    // Created after the first present(), so the one signal it counts comes from the second: the
    // new content factory is stored although its target is gone.
    QSignalSpy made(&controller, &CuelineDisplayController::makeContentChanged);
    controller.present(fakeScreen(9, "Unplugged", 0, 800, 600).target, true, content());
    EXPECT_EQ(made.count(), 1);
    EXPECT_FALSE(controller.isPresenting());
    EXPECT_FALSE(controller.activeDisplay());
    EXPECT_FALSE(controller.window());
    EXPECT_FALSE(controller.panel());
    EXPECT_EQ(system.shownWindows(), 0);
    // Still the panel of the first presentation; none was made for the missing screen.
    EXPECT_EQ(panels.made.size(), 1u);
}

TEST_F(ControllerTest, ScreenChangesReframeReplaceOrDismiss) {
    system.screens = {side};
    CuelineDisplayController controller(system);
    controller.setMakePanel(panels.factory());
    QSignalSpy displays(&controller, &CuelineDisplayController::displaysChanged);
    QSignalSpy panel(&controller, &CuelineDisplayController::panelChanged);
    // This gives the first of the three placements counted below; the two screen changes that
    // follow add one each.
    controller.present(side.target, true, content());
    const CuelineDisplayWindow* window = controller.window();

    // The same screens again: nobody is told, but the window and panel are placed again.
    system.change({side});
    EXPECT_EQ(displays.count(), 0);

    // A new resolution of the covered screen: the window takes its new frame, the panel moves.
    FakeScreen smaller = fakeScreen(2, "Side Monitor", 1440, 1920, 1080);
    // The id is still 2, so it counts as the same display with a new size, and the window is kept,
    // not replaced.
    system.change({smaller});
    EXPECT_EQ(displays.count(), 1);
    EXPECT_EQ(controller.displays(), std::vector<DisplayTarget>{smaller.target});
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(shown(controller).frame, QRect(1440, 0, 1920, 1080));
    ASSERT_EQ(panels.made.size(), 1u);
    const auto& placements = panels.made[0]->placements;
    ASSERT_EQ(placements.size(), 3u);
    // The visible height is 1080 - 25 = 1055.
    EXPECT_EQ(placements.back().on.visibleFrame, QRect(1440, 25, 1920, 1055));
    EXPECT_EQ(placements.back().above, window);
    EXPECT_EQ(panel.count(), 1);  // the one panel, placed again

    // The covered screen is unplugged: both windows go, the state is idle.
    system.change({laptop});
    // A screen is still there, yet the presentation ends instead of moving over to the laptop.
    EXPECT_FALSE(controller.isPresenting());
    EXPECT_FALSE(controller.window());
    EXPECT_FALSE(controller.panel());
    EXPECT_EQ(system.shownWindows(), 0);
    EXPECT_EQ(panels.made[0]->outs, 1);
}

TEST_F(ControllerTest, AWindowedCueWindowIsStretchedOverItsScreenOnAChange) {
    CuelineDisplayController controller(system);
    controller.present(laptop.target, true, content());
    EXPECT_EQ(shown(controller).frame, QRect(80, 62, 1280, 800));
    // These are the screens the fixture began with, so even an unchanged list makes the window
    // take its frame again. It becomes the whole visible frame, not the centred 1280 x 800 of the
    // first showing.
    system.change({laptop, side});
    EXPECT_EQ(shown(controller).frame, laptop.visibleFrame);
    // One framing comes from present() and one from the screen change.
    EXPECT_EQ(shown(controller).framings, 2);
}

TEST_F(ControllerTest, ANewTakeOverChoiceRemakesTheCueWindowWhenItsFormChanges) {
    struct Case {
        FakeScreen screen;
        bool from, to;
        CueWindowMode mode;
        bool remade;
    };
    // What counts is the resulting form, not the wish: the laptop stays windowed either way, so
    // its window survives the change from false to true.
    for (const Case& c : {Case{side, true, false, CueWindowMode::windowed, true},
                          Case{side, false, true, CueWindowMode::covering, true},
                          Case{side, true, true, CueWindowMode::covering, false},
                          Case{laptop, false, true, CueWindowMode::windowed, false}}) {
        CuelineDisplayController controller(system);
        controller.setMakePanel(panels.factory());
        controller.present(c.screen.target, c.from, content());
        const CuelineDisplayWindow* before = controller.window();
        controller.setExclusive(c.to);
        ASSERT_TRUE(controller.window());
        EXPECT_EQ(controller.window() != before, c.remade);
        EXPECT_EQ(controller.window()->mode(), c.mode);
        EXPECT_EQ(controller.activeDisplay(), c.screen.target);
        EXPECT_TRUE(shown(controller).shown);
        // Even where the window was remade, the old one no longer shows.
        EXPECT_EQ(system.shownWindows(), 1);
        EXPECT_TRUE(controller.panel());
        // The fake system is shared by all cases, so this window must be gone before the next case
        // counts the shown ones.
        controller.dismiss();
        settle();
    }
    // Nothing presented: nothing shows.
    CuelineDisplayController idle(system);
    idle.setExclusive(false);
    // The choice alone must not open a window.
    EXPECT_FALSE(idle.isPresenting());
}

TEST_F(ControllerTest, EscAndTheCloseButtonDismissOtherKeysDoNot) {
    for (bool close : {false, true}) {
        CuelineDisplayController controller(system);
        controller.setMakePanel(panels.factory());
        // The two ways out are tried on different forms: Esc on a covering window, the close
        // button on a windowed one.
        controller.present(side.target, !close, content());
        CuelineDisplayWindow* window = controller.window();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &down);
        EXPECT_TRUE(controller.isPresenting());
        if (close) {
            window->close();
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &esc);
            // Accepting the key keeps Qt from passing it on to a parent.
            EXPECT_TRUE(esc.isAccepted());
        }
        EXPECT_FALSE(controller.isPresenting());
        EXPECT_FALSE(controller.activeDisplay());
        EXPECT_FALSE(controller.panel());
        EXPECT_FALSE(system.windows.at(window).shown);
        // The dismissal starts inside the window's own event handler, so the window may only be
        // deleted once that handler has returned; window() is therefore checked after this.
        settle();
        EXPECT_FALSE(controller.window());
    }
}

TEST_F(ControllerTest, TheScreensAreReadAtStartAndMakePanelTellsEveryAssignment) {
    CuelineDisplayController controller(system);
    EXPECT_EQ(controller.displays(), (std::vector<DisplayTarget>{laptop.target, side.target}));
    EXPECT_FALSE(controller.isPresenting());
    QSignalSpy makePanel(&controller, &CuelineDisplayController::makePanelChanged);
    controller.setMakePanel(panels.factory());
    controller.setMakePanel(panels.factory());
    // The signal comes with each assignment, without a comparison to the factory already set.
    EXPECT_EQ(makePanel.count(), 2);
    // Setting a factory doesn't run it; a panel is made only when something is presented.
    EXPECT_TRUE(panels.made.empty());
}
