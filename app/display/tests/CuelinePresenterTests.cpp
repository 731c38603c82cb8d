/*
 * Checks where the cue window opens, in which mode, and what its menu label says. Each presenter
 * test builds a fake display system from a list of screens, hands it to a controller, and lets the
 * presenter choose a screen from the remembered display, the working screen and the exclusive
 * setting. The results are read back from the controller, which holds the active display and the
 * window. The label cases need neither a presenter nor an application.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "CanvasRig.h"
#include "GuiApplication.h"
#include "support/FakeDisplaySystem.h"
#include "quillaro/display/CuelineCanvas.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelinePresenter.h"
#include "quillaro/display/DisplayTexts.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The screens stand side by side without overlapping: the second starts at 1440, where the first
// ends, and the third at 1440 + 1920 = 3360.
const FakeScreen laptop = fakeScreen(1, "eDP-1", 0, 1440, 900, true);
const FakeScreen hdmi = fakeScreen(2, "HDMI-1", 1440, 1920, 1080);
const FakeScreen prompter = fakeScreen(3, "Prompter-2", 3360, 1920, 1080);

struct PresenterTest : ::testing::Test {
    PresenterTest() { ensureGuiApplication(); }
    // No event loop runs here, so objects released with deleteLater would outlive their test. This
    // runs after the test body's locals are gone and deletes what they left queued.
    ~PresenterTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

enum class Call { presentOnSeparateDisplay, toggle };

}  // namespace

TEST_F(PresenterTest, ScreensRememberedAndWorkingScreenDecideWhereItOpens) {
    struct Case {
        const char* name;
        std::vector<FakeScreen> screens;
        std::optional<std::uint32_t> remembered;
        std::optional<std::uint32_t> working;
        bool exclusive;
        Call call;
        std::optional<std::uint32_t> presentedOn;
        // Compared only when a display is expected, so rows that open nothing can leave it out.
        CueWindowMode mode = CueWindowMode::windowed;
    };
    // With the laptop as working screen 1 and nothing remembered, the window opens on 2, covering
    // when exclusive and windowed when not. A remembered 7 that is not connected also leads to 2.
    // A remembered laptop is honoured by toggle, but windowed even though exclusive is set, while
    // presentOnSeparateDisplay opens nothing on the screen being worked on.
    const Case cases[] = {
        {"only the laptop", {laptop}, {}, 1, true, Call::toggle, {}},
        {"only the laptop, separate", {laptop}, {}, 1, true, Call::presentOnSeparateDisplay, {}},
        {"remembered laptop, toggled", {laptop, hdmi}, 1, 1, true, Call::toggle, 1, CueWindowMode::windowed},
        {"remembered laptop, working there", {laptop, hdmi}, 1, 1, true, Call::presentOnSeparateDisplay, {}},
        {"external, working on the laptop", {laptop, hdmi}, {}, 1, true, Call::presentOnSeparateDisplay, 2,
         CueWindowMode::covering},
        {"external, not exclusive", {laptop, hdmi}, {}, 1, false, Call::presentOnSeparateDisplay, 2},
        {"editor on the only external", {laptop, hdmi}, {}, 2, true, Call::presentOnSeparateDisplay, {}},
        {"cue hardware first", {laptop, hdmi, prompter}, {}, 1, true, Call::presentOnSeparateDisplay, 3,
         CueWindowMode::covering},
        {"remembered screen gone", {laptop, hdmi}, 7, 1, true, Call::toggle, 2, CueWindowMode::covering},
        {"no working screen", {laptop, hdmi}, {}, {}, true, Call::presentOnSeparateDisplay, 2, CueWindowMode::covering},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is built anew for each row, so no open window or remembered display carries
        // over. The settings are filled in before the presenter is asked to act.
        CanvasRig rig("Hello there.");
        rig.settings.setTargetDisplay(c.remembered);
        rig.settings.setExclusiveDisplay(c.exclusive);
        FakeDisplaySystem system(c.screens);
        system.working = c.working;
        CuelineDisplayController controller(system);
        const CuelinePresenter presenter(rig.session, rig.take, controller, rig.settings, rig.clock);
        if (c.call == Call::toggle)
            presenter.toggle();
        else
            presenter.presentOnSeparateDisplay();
        // This has to stop the test on a mismatch, because the lines below dereference the active
        // display and the window.
        ASSERT_EQ(controller.isPresenting(), c.presentedOn.has_value());
        if (!c.presentedOn) continue;
        EXPECT_EQ(controller.activeDisplay()->id, *c.presentedOn);
        EXPECT_EQ(controller.window()->mode(), c.mode);
        // The content: a navigable canvas of the session, as the cue window hosts it.
        const auto* canvas = qobject_cast<const CuelineCanvas*>(controller.window()->content());
        ASSERT_TRUE(canvas);
        EXPECT_TRUE(canvas->options().navigable);
        EXPECT_EQ(canvas->options().leadIn, 10);
        EXPECT_EQ(canvas->options().leadOut, 26);
    }
}

TEST_F(PresenterTest, PresentingOrTogglingWhilePresenting) {
    CanvasRig rig;
    FakeDisplaySystem system({laptop, hdmi});
    system.working = 1;
    CuelineDisplayController controller(system);
    const CuelinePresenter presenter(rig.session, rig.take, controller, rig.settings, rig.clock);
    presenter.presentOnSeparateDisplay();
    const auto* window = controller.window();
    ASSERT_TRUE(window);
    // Presenting again must keep the existing window, not close it and open another, hence the
    // pointer comparison.
    presenter.presentOnSeparateDisplay();
    EXPECT_EQ(controller.window(), window);
    // The preferred screen changed meanwhile: toggle still only hides.
    system.change({laptop, hdmi, prompter});
    presenter.toggle();
    EXPECT_FALSE(controller.isPresenting());
    // Hidden by the toggle before, the window is now placed afresh, and the newly connected screen
    // 3 wins over 2.
    presenter.toggle();
    EXPECT_EQ(controller.activeDisplay()->id, 3u);
}

TEST(DisplayMenuLabel, NameSizeAndDetection) {
    struct Case {
        DisplayTarget target;
        const char* label;
    };
    // Sizes are cut, not rounded: 1920.9 × 1080.5 reads 1920×1080. A telling name or the pair of
    // ids in the third row marks a display as detected, but the fourth row has both and stays
    // unmarked because its flag is true.
    const Case cases[] = {
        {{1, "Side Monitor", 2560, 1440, false, 0, 0}, "Side Monitor · 2560×1440"},
        {{2, "Prompter-2", 1920.9, 1080.5, false, 0, 0}, "Prompter-2 · 1920×1080 · detected"},
        {{3, "Cue Glass", 1920, 1080, false, 0x2489, 0x3311}, "Cue Glass · 1920×1080 · detected"},
        {{4, "eDP-1 prompter", 12800, 8000, true, 0x2489, 0x3311}, "eDP-1 prompter · 12800×8000"},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayTexts::menuLabel(c.target).toStdString(), c.label);
}
