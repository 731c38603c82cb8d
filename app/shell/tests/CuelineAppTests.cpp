/*
 * Builds the whole application from the fakes in AppFakes and checks what exists, what runs and
 * what was read from storage. Tests that need stored settings put them in `defaults` first and
 * make the app from services() afterwards. The fakes keep shared records that the tests read:
 * `made` holds the order of creation, `calls` what analytics was told, `capture` the microphone.
 * The tests that open the cue window end the app by hand and then deliver the pending deletions,
 * because no event loop runs here.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "quillaro/camera/ClapControl.h"
#include "quillaro/display/ControllerPanel.h"
#include "quillaro/display/ControllerPanelView.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelinePresenter.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/ClapListener.h"
#include "quillaro/shell/OnboardingState.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/shell/UpdateController.h"
#include "support/AppFakes.h"
#include "support/FeedSigner.h"

using namespace quillaro;
using namespace quillaro::testing;

namespace {

// The test framework makes a new fixture for each test, so the fakes and their records start
// afresh, while the QApplication below is shared by the whole process.
struct AppFixture : ::testing::Test, AppFakes {
    // Widgets: the display controller's cue window, on the offscreen platform.
    AppFixture() {
        // QApplication keeps references to argc and argv for as long as it lives, so they are
        // static: plain locals would dangle once the constructor returned.
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        // Qt picks its platform while the application object is constructed, so the variable must
        // be set before the next line.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A process may hold one application object. The first fixture makes it and it stays until
        // the process ends; later fixtures find it through instance().
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(AppFixture, StoresAreMadeOnceInTheirOrder) {
    CuelineApp::Services withFeed = services();
    // Only an app given update settings makes an update controller: with them "updates" comes
    // second in the log below, and the app made later without them has none.
    withFeed.updateSettings =
        UpdateSettings::from("http://127.0.0.1:9/feed.json", "tovanely.com", FeedSigner().publicKeyBase64());
    CuelineApp app(std::move(withFeed));
    // The comparison covers order as well as presence, so moving one store in the construction
    // fails here even when all of them are still made.
    EXPECT_EQ(made, (Log{"ai", "updates", "onboarding", "mcp", "system", "session", "camera", "recorder", "settings",
                         "store", "analytics", "phone", "phoneCamera", "takes", "controller", "claps"}));
    EXPECT_FALSE(app.analytics().isRunning());
    EXPECT_FALSE(app.phone().isStarted()) << "the phone link does not browse yet";
    EXPECT_FALSE(app.showOnboarding());
    EXPECT_TRUE(calls->log.empty());
    ASSERT_NE(app.updates(), nullptr);
    EXPECT_TRUE(app.updates()->canCheck());

    // Without a feed, no update controller.
    made.clear();
    CuelineApp plain(services());
    EXPECT_EQ(plain.updates(), nullptr);
    // With the log emptied, onboarding moves up from index 2 to index 1, directly after "ai". at()
    // throws on a log that is too short instead of reading past its end.
    EXPECT_EQ(made.at(1), "onboarding");
}

TEST_F(AppFixture, ThePhoneCameraIsTheTakesPhoneAndTheLinkPlaysTheLivePreview) {
    CuelineApp app(services());
    // Addresses are compared, so the takes must hold this very phone camera and not an equal one.
    // The cast gives both sides the same pointer type.
    EXPECT_EQ(app.takes().phone(), static_cast<PhoneTakeControl*>(&app.phoneCamera()));
    EXPECT_EQ(app.phone().preview(), static_cast<PhoneLinkPreview*>(&app.phonePreview()));
    EXPECT_FALSE(app.phonePreview().isShowing());
    EXPECT_EQ(app.phoneCamera().notReadyReason(), "Open Quillaro on the iPhone and keep it near this computer.");
}

TEST_F(AppFixture, TheAssistantSwitchesComeFromTheApplicationsDefaults) {
    // Only one of the two switches is stored: it must turn access on without turning writing on,
    // and the absent one reads as false.
    defaults.set("mcpEnabled", true);
    CuelineApp app(services());
    EXPECT_TRUE(app.mcp().isEnabled());
    EXPECT_FALSE(app.mcp().allowsWrites());
}

TEST_F(AppFixture, TheClapControlWaitsForTheMainWindowBeforeListening) {
    defaults.set("clapToStartAndStop", true);
    defaults.set("showSound", true);
    CuelineApp app(services());
    EXPECT_FALSE(app.claps().listener().isListening());
    // Changing a setting does not reach the listener by itself. Until update() is called the
    // microphone stays closed, even with the clap switch stored as on.
    app.settings().setShowCamera(true);
    EXPECT_FALSE(app.claps().listener().isListening()) << "the main window's observers call update()";
    app.claps().update();
    EXPECT_TRUE(app.claps().listener().isListening());
    EXPECT_TRUE(capture->running) << "on the session's microphone";
}

TEST_F(AppFixture, TheSessionHoldsBalancedWhateverModelIsStored) {
    // The stored name is deliberately not the expected one, so a session that took its model from
    // the defaults would fail.
    defaults.set("model", "accurate");
    CuelineApp app(services());
    EXPECT_EQ(app.session().model(), SpeechModel::balanced);
    EXPECT_EQ(app.session().script().text(), "");
}

TEST_F(AppFixture, TheLibraryStoreOpensTheLibraryWithItsWelcomeScript) {
    CuelineApp app(services());
    EXPECT_FALSE(app.store().items().empty());
    EXPECT_EQ(app.store().failure(), std::nullopt);
}

TEST_F(AppFixture, LaunchDecidesOnboardingAndSendsLaunchedOncePerProcess) {
    struct Case {
        // An empty optional leaves the key out of the defaults. The values are Json and not bool
        // so that rows can also store text where a boolean belongs.
        std::optional<Json> completed;
        std::optional<Json> consent;
        bool showOnboarding;
        Log log;
        // Empty for the rows where no event is sent and there are no properties to look at.
        std::optional<bool> firstRun;
    };
    // Only a stored boolean false refuses analytics: "a text" counts as no answer, so the event
    // goes out. In the same way "yes" does not count as completed onboarding, so it is shown and
    // first_run is true.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, {"setUp", "capture launched"}, true},
        {true, std::nullopt, false, {"setUp", "capture launched"}, false},
        {std::nullopt, false, true, {}, std::nullopt},
        {true, false, false, {}, std::nullopt},
        {std::nullopt, "a text", true, {"setUp", "capture launched"}, true},
        {"yes", std::nullopt, true, {"setUp", "capture launched"}, true},
    };
    for (const Case& c : cases) {
        // All rows share the fixture's defaults, so the document is replaced by an empty object
        // first; otherwise a key from the row before would still be there.
        defaults.update([&](Json& document) {
            document = Json::object();
            if (c.completed) document[std::string(OnboardingState::completedKey)] = *c.completed;
            if (c.consent) document[std::string(Analytics::consentKey)] = *c.consent;
        });
        calls->log.clear();
        calls->properties.clear();
        // Each row's new app stands for a new launch. The mark that the event was sent has to
        // belong to the app, or rows after the first would log nothing.
        CuelineApp app(services());
        app.launchTask();
        // The window's content built again: the decision is taken again, the event not sent again.
        app.setShowOnboarding(false);
        app.launchTask();
        EXPECT_EQ(app.showOnboarding(), c.showOnboarding);
        EXPECT_EQ(calls->log, c.log);
        if (c.firstRun) {
            ASSERT_EQ(calls->properties.size(), 1u);
            EXPECT_EQ(calls->properties[0]["first_run"], *c.firstRun);
        }
    }
}

TEST_F(AppFixture, TheCameraStartsWithTheStoredResolutionAndFrameRate) {
    // The resolution is stored as one text, "1280x720", and must arrive as the pair 1280 and 720
    // in both the camera and the settings.
    defaults.set("cameraResolution", "1280x720");
    defaults.set("cameraFrameRate", 30);
    CuelineApp app(services());
    EXPECT_EQ(app.camera().preferredResolution(), (CameraResolution{1280, 720}));
    EXPECT_EQ(app.camera().preferredFrameRate(), 30);
    EXPECT_EQ(app.settings().cameraResolution(), (CameraResolution{1280, 720}));
}

TEST_F(AppFixture, TheDisplayControllerIsMadeLastAndItsCueWindowGoesBeforeTheStores) {
    // Held by pointer so that the app can be destroyed in the middle of the test, before the
    // pending deletions are delivered.
    auto app = std::make_unique<CuelineApp>(services());
    EXPECT_EQ(app->controller().displays().size(), QApplication::screens().size());
    EXPECT_FALSE(app->controller().isPresenting());
    // The one screen of the test's platform is not built in: the cue window opens there.
    app->presenter().toggle();
    ASSERT_TRUE(app->controller().isPresenting());
    EXPECT_TRUE(app->controller().window()->isVisible());
    app.reset();  // the window's canvas draws the session: it must not outlive it
    // Objects given to deleteLater() wait for an event loop, and none runs here. Passing nullptr
    // delivers the deletions of all such objects before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AppFixture, TheCueWindowComesWithTheControllerPanelOfTheApplicationsStores) {
    auto app = std::make_unique<CuelineApp>(services());
    ASSERT_TRUE(app->controller().makePanel());
    // Set before the window opens, so the first palette check shows the panel starting with the
    // current theme; the later change to paper shows an open panel following it.
    app->settings().setTheme(CuelineTheme::amber);
    app->presenter().toggle();
    ASSERT_TRUE(app->controller().isPresenting());
    // The cast gives null both when there is no panel and when it is of another type; the
    // assertion then stops the test before the pointer is used.
    auto* panel = dynamic_cast<ControllerPanel*>(app->controller().panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The test platform's one screen carries the covering cue window too: the panel stays above it.
    EXPECT_EQ(panel->above(), app->controller().window());
    EXPECT_EQ(panel->content()->palette(), PanelPalette(CuelineTheme::amber));
    EXPECT_EQ(panel->content()->status(), ControllerStatus(ControllerStatus::Ready{}));
    app->settings().setTheme(CuelineTheme::paper);
    EXPECT_EQ(panel->content()->palette(), PanelPalette(CuelineTheme::paper));
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
