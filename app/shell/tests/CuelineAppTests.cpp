#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "FakeAudioCapture.h"
#include "FakeSpeech.h"
#include "FilesScratch.h"
#include "SegmentationFixtures.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/CuelineApp.h"
#include "support/FakeAnalyticsClient.h"

using namespace quillaro;
using namespace quillaro::testing;

namespace {

// The application's stores over fakes at their edges: a microphone and cameras in the test's
// hands, a speech recogniser of its own, a library and settings document in a scratch folder,
// and an analytics client that keeps its calls.
struct AppFixture : ::testing::Test {
    AppFixture() { test::ensureApplication(); }

    ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    FakeDesktopSettings desktop;
    test::FakeSpeech speech;
    std::shared_ptr<test::FakeAudioCapture> capture = std::make_shared<test::FakeAudioCapture>();
    std::shared_ptr<AnalyticsCalls> calls = std::make_shared<AnalyticsCalls>();
    std::vector<std::string> made;

    CuelineApp::Services services() {
        CuelineApp::Services s;
        s.desktop = &desktop;
        s.defaults = &defaults;
        s.soundCapture = [this] { return capture; };
        s.session = CuelineSession::Services::real();
        s.session.makeEngine = speech.factory();
        s.session.timeline = std::make_shared<ManualTimeline>();
        s.cameraSystem = [] { return std::make_shared<test::FakeCameraSystem>(); };
        s.segmenter = [] { return std::make_unique<FakeSegmenter>(); };
        s.library = [this] { return ScriptLibrary(folder / "Scripts"); };
        s.libraryServices = LibraryStore::Services::real();
        s.libraryServices.timeline = std::make_shared<ManualTimeline>();
        s.libraryServices.defaults = &defaults;
        s.analyticsSettings = AnalyticsSettings::from("phc_test", "https://events.example");
        s.analyticsClient = FakeAnalyticsClient::factory(calls);
        s.made = [this](std::string_view name) { made.emplace_back(name); };
        return s;
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(AppFixture, StoresAreMadeOnceInTheirOrder) {
    CuelineApp app(services());
    EXPECT_EQ(made, (Log{"ai", "system", "session", "camera", "recorder", "settings", "store", "analytics", "takes"}));
    EXPECT_FALSE(app.analytics().isRunning());
    EXPECT_FALSE(app.showOnboarding());
    EXPECT_TRUE(calls->log.empty());
}

TEST_F(AppFixture, TheSessionHoldsBalancedWhateverModelIsStored) {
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
        std::optional<Json> completed;
        std::optional<Json> consent;
        bool showOnboarding;
        Log log;
        std::optional<bool> firstRun;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, {"setUp", "capture launched"}, true},
        {true, std::nullopt, false, {"setUp", "capture launched"}, false},
        {std::nullopt, false, true, {}, std::nullopt},
        {true, false, false, {}, std::nullopt},
        {std::nullopt, "a text", true, {"setUp", "capture launched"}, true},
        {"yes", std::nullopt, true, {"setUp", "capture launched"}, true},
    };
    for (const Case& c : cases) {
        defaults.update([&](Json& document) {
            document = Json::object();
            if (c.completed) document[std::string(CuelineApp::completedOnboardingKey)] = *c.completed;
            if (c.consent) document[std::string(Analytics::consentKey)] = *c.consent;
        });
        calls->log.clear();
        calls->properties.clear();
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
    defaults.set("cameraResolution", "1280x720");
    defaults.set("cameraFrameRate", 30);
    CuelineApp app(services());
    EXPECT_EQ(app.camera().preferredResolution(), (CameraResolution{1280, 720}));
    EXPECT_EQ(app.camera().preferredFrameRate(), 30);
    EXPECT_EQ(app.settings().cameraResolution(), (CameraResolution{1280, 720}));
}
