// The controller panel's practice and stop on the engine's real session (its recogniser the
// engine tests' fake), its usage event sent by the application's analytics owner to a server on
// 127.0.0.1.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include "FakeAudioCapture.h"
#include "FakeSpeech.h"
#include "FakeTakeStatus.h"
#include "GuiApplication.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/PanelActions.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/HttpAnalyticsClient.h"

namespace quillaro {
namespace {

// The condition is tried before the clock is read, so one that already holds returns at once and
// one met during the last round of events still counts. Between tries the event loop runs, since
// the work waited for goes on in this same process.
bool eventually(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// First of all: the server's and the session's objects need the application's event loop.
struct WithApplication {
    WithApplication() { test::ensureGuiApplication(); }
};

// Members are built in the order written and lean on earlier ones: defaults needs the folder, the
// session needs speech and tap, analytics needs the server's address. They are destroyed in
// reverse, so actions, which is given plain pointers, goes before session, take and settings.
struct Practice : WithApplication, ::testing::Test {
    QTemporaryDir folder;
    UserDefaults defaults{folder.path().toStdString() + "/config", std::string(UserDefaults::standardDomain)};
    CuelineSettings settings{defaults};
    std::shared_ptr<test::FakeAudioCapture> capture = std::make_shared<test::FakeAudioCapture>();
    AudioTap tap{capture};
    test::FakeSpeech speech;
    std::unique_ptr<CuelineSession> session = makeSession();
    test::FakeTakeStatus take;
    testing::LocalHttpServer server;
    Analytics analytics{defaults, AnalyticsSettings::from("phc_test", server.address()),
                        [] { return std::make_unique<HttpAnalyticsClient>(); }};
    PanelActions actions{session.get(), &take, &settings,
                         [this](const TelemetryEvent& event) { analytics.capture(event); }};

    // Runs while the fixture's members are still being built, so it may use only those declared
    // above session: here speech and tap.
    std::unique_ptr<CuelineSession> makeSession() {
        auto services = CuelineSession::Services::real();
        services.makeEngine = speech.factory();
        services.microphoneAccess = [] { return MicrophoneAccess::authorized; };
        services.requestMicrophoneAccess = [] { return MicrophoneAccess::authorized; };
        services.availableInputs = [] { return std::vector<AudioInput>(); };
        services.modelsDirectory = [] { return std::optional<std::filesystem::path>("/models"); };
        services.folderSize = [](const std::filesystem::path&) { return std::int64_t(0); };
        // The fixture keeps no handle to this timeline, so nothing in these tests moves it by
        // hand.
        services.timeline = std::make_shared<ManualTimeline>();
        // The session begins on balanced, so a test that finds accurate shows that practice passed
        // the setting on.
        return std::make_unique<CuelineSession>(Script("Good evening and welcome to the show."), SpeechModel::balanced,
                                                tap, services);
    }
    bool running() const { return std::holds_alternative<session_phase::Running>(session->phase()); }
    void sending() {
        analytics.start();
        ASSERT_TRUE(analytics.isRunning());
    }
    // The events that reached the server, once a last marker event has: everything sent before
    // it has arrived too.
    std::vector<Json> sent() {
        // Call this once in a test: the marker stays in server.requests, and a second call would
        // find the old one and wait for nothing.
        analytics.capture(TelemetryEvent::launched(false));
        EXPECT_TRUE(eventually([&] {
            return std::any_of(server.requests.begin(), server.requests.end(),
                               [](const auto& r) { return Json::parse(r.body.toStdString())["event"] == "launched"; });
        }));
        std::vector<Json> events;
        for (const auto& request : server.requests) {
            const Json body = Json::parse(request.body.toStdString());
            if (body["event"] != "launched") events.push_back(body);
        }
        return events;
    }
};

TEST_F(Practice, OneReadingStartedPerSuccessfulStartWithTheChosenModel) {
    sending();
    settings.setModel(SpeechModel::accurate);
    QCoro::waitFor(actions.practice());
    ASSERT_TRUE(running());
    EXPECT_EQ(session->model(), SpeechModel::accurate);
    actions.stop();
    EXPECT_FALSE(running());
    QCoro::waitFor(actions.practice());
    ASSERT_TRUE(running());
    const auto events = sent();
    // Two starts give two events; the stop between them gives none.
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_EQ(event["event"], "reading_started");
        EXPECT_EQ(event["properties"]["model"], "accurate") << event.dump();
    }
}

TEST_F(Practice, AFailedStartOrNoConsentSendsNothing) {
    sending();
    // The failure is set for the model that practice will load, and that one load uses it up: the
    // next practice reaches Running.
    speech.failNextLoad(settings.model(), "The speech model could not be loaded");
    QCoro::waitFor(actions.practice());
    EXPECT_TRUE(std::holds_alternative<session_phase::Failed>(session->phase()));

    analytics.setSendsAnalytics(false);
    QCoro::waitFor(actions.practice());
    EXPECT_TRUE(running()) << "practice goes on without usage events";
    // Consent comes back before sent(), as its own marker has to reach the server; without that
    // the wait would run out after 20 s.
    analytics.setSendsAnalytics(true);
    analytics.start();
    EXPECT_TRUE(sent().empty());
}

TEST_F(Practice, StopDuringTheStartLeavesTheSessionStoppedAndSendsNothing) {
    sending();
    // Held before practice begins, the load keeps the start unfinished, so the stop lands in the
    // middle of it. Releasing it afterwards lets the late load meet a session already stopped.
    speech.holdLoads();
    auto starting = actions.practice();
    ASSERT_TRUE(session->isStarting());
    actions.stop();  // the take is idle: the session is stopped
    speech.releaseLoads();
    QCoro::waitFor(std::move(starting));
    EXPECT_FALSE(running());
    EXPECT_FALSE(tap.isRunning()) << "the microphone stays closed";
    EXPECT_EQ(take.toggles, 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Practice, StopStopsTheTakeWhileOneIsUnderWayAndOtherwiseTheSession) {
    QCoro::waitFor(actions.practice());
    ASSERT_TRUE(running());
    struct Case {
        TakePhase phase;
        int toggles;
    };
    int toggles = 0;
    // The fake's counter runs on through the loop, so the expected total grows with it: 1, 2 and 3
    // after the three phases.
    for (const auto& c : {Case{take_phase::Preparing{}, 1}, Case{take_phase::CountingDown{3}, 1},
                          Case{take_phase::Running{}, 1}}) {
        take.setPhase(c.phase);
        actions.stop();
        toggles += c.toggles;
        EXPECT_EQ(take.toggles, toggles);
        EXPECT_TRUE(running()) << "the take controller stops what it started";
    }
    // A failed take has nothing under way, so stop goes to the session and the count stays at 3.
    take.setPhase(take_phase::Failed{"no camera"});
    actions.stop();
    EXPECT_EQ(take.toggles, toggles);
    EXPECT_FALSE(running());
    actions.record();
    EXPECT_EQ(take.starts, 1);
}

}  // namespace
}  // namespace quillaro
