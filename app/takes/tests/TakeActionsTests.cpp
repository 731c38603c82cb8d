// The practice and stop actions over the real session (fake recogniser), the real take controller
// and the real display controller on fake screens.

#include "TakeTestSupport.h"
#include "support/FakeDisplaySystem.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/HttpAnalyticsClient.h"
#include "quillaro/takes/TakeActions.h"

namespace quillaro {
namespace {

// The cue window's content is a widget: the application is a QApplication (GuiApplicationFirst).
struct Actions : ::testing::Test {

    test::TakeRig rig;
    test::FakeDisplaySystem screens{{test::fakeScreen(1, "eDP-1", 0, 1440, 900, true),
                                     test::fakeScreen(2, "HDMI-1", 1440, 1920, 1080)}};
    CuelineDisplayController controller{screens};
    std::vector<TelemetryEvent> sent;

    TakeActions actions(bool withAnalytics = true) {
        TakeActions a{&rig.session, rig.controller.get(), &controller, &rig.settings, {}, rig.hands.timeline};
        if (withAnalytics) a.analytics = [this](const TelemetryEvent& e) { sent.push_back(e); };
        return a;
    }
    bool running() const { return std::holds_alternative<session_phase::Running>(rig.session.phase()); }
};

TEST_F(Actions, PracticeReadsTheWholeScriptWithTheChosenModelOnTheCueWindowAndSaysSoOnce) {
    screens.working = 1;
    rig.make("# One\nGood evening.\n# Two\nWelcome back.\n");
    rig.settings.setModel(SpeechModel::accurate);
    rig.session.focus(1);
    ASSERT_TRUE(rig.session.chapter());

    QCoro::waitFor(actions().practice());
    EXPECT_TRUE(running());
    EXPECT_FALSE(rig.session.chapter());
    EXPECT_EQ(rig.session.model(), SpeechModel::accurate);
    EXPECT_TRUE(std::holds_alternative<take_phase::Idle>(rig.controller->phase()));
    ASSERT_TRUE(controller.activeDisplay());
    EXPECT_EQ(controller.activeDisplay()->id, 2u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], TelemetryEvent::readingStarted(TelemetryTier::accurate));

    // Already up: the cue window stays the one window.
    rig.session.stop();
    QCoro::waitFor(actions().practice());
    EXPECT_EQ(screens.shownWindows(), 1);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(Actions, NoReadingStartedWhenTheSessionDoesNotRunOrThereIsNoAnalytics) {
    rig.make("Good evening.");
    rig.microphone = MicrophoneAccess::denied;
    QCoro::waitFor(actions().practice());
    EXPECT_FALSE(running());
    EXPECT_TRUE(sent.empty());

    rig.microphone = MicrophoneAccess::authorized;
    QCoro::waitFor(actions(false).practice());
    EXPECT_TRUE(running());
    EXPECT_TRUE(sent.empty());
}

// The real usage-event client, sending to a server on 127.0.0.1 that counts what it hears.
TEST_F(Actions, ReadingStartedReachesTheServerOnlyWhenFollowingAndAllowed) {
    quillaro::testing::LocalHttpServer server;
    UserDefaults defaults{rig.folder / "analytics", std::string(UserDefaults::standardDomain)};
    Analytics analytics{defaults, AnalyticsSettings::from("phc_test", server.address()),
                        [] { return std::make_unique<HttpAnalyticsClient>(); }};
    analytics.start();
    const auto heard = [&] {
        int n = 0;
        for (const auto& request : server.requests) n += json::parse(request.body.toStdString())["event"] == "reading_started";
        return n;
    };
    rig.make("Good evening, and welcome.");
    TakeActions a = actions(false);
    a.analytics = [&](const TelemetryEvent& e) { analytics.capture(e); };

    QCoro::waitFor(a.practice());
    ASSERT_TRUE(running());
    ASSERT_TRUE(test::eventually([&] { return heard() == 1; }));
    rig.session.stop();

    // The user said no: the reading runs, nothing is sent.
    analytics.setSendsAnalytics(false);
    QCoro::waitFor(a.practice());
    EXPECT_TRUE(running());
    rig.session.stop();
    // Allowed again but the microphone refused: no reading, nothing sent.
    analytics.setSendsAnalytics(true);
    rig.microphone = MicrophoneAccess::denied;
    QCoro::waitFor(a.practice());
    EXPECT_FALSE(running());
    // A last allowed reading, to know the server has heard everything before it.
    rig.microphone = MicrophoneAccess::authorized;
    QCoro::waitFor(a.practice());
    ASSERT_TRUE(test::eventually([&] { return heard() >= 2; }));
    // Time for a late event sent when it should not have been.
    QElapsedTimer late;
    late.start();
    while (late.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(heard(), 2);
}

TEST_F(Actions, StopCancelsACountdownAndLeavesTheSessionElseEndsThePractice) {
    rig.make("Good evening, and welcome.");
    rig.controller->start();
    ASSERT_TRUE(test::eventually([&] { return rig.is<take_phase::CountingDown>(); })) << rig.describe();
    actions().stop();
    EXPECT_TRUE(rig.is<take_phase::Idle>());

    QCoro::waitFor(actions().practice());
    ASSERT_TRUE(running());
    actions().stop();
    EXPECT_FALSE(running());
    EXPECT_TRUE(rig.is<take_phase::Idle>());
}

}  // namespace
}  // namespace quillaro
