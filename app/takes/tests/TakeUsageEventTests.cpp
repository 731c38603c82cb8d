// The take-recorded usage event on its way out: the application's analytics owner and its HTTP
// client, against a server on 127.0.0.1.

#include "TakeTestSupport.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/HttpAnalyticsClient.h"
#include "quillaro/kit/testing/LocalHttpServer.h"

namespace quillaro {
namespace {

struct UsageEvents : test::TakeFixture {
    testing::LocalHttpServer server;
    Analytics analytics{defaults, AnalyticsSettings::from("phc_test", server.address()),
                        [] { return std::make_unique<HttpAnalyticsClient>(); }};

    void makeSending() {
        make("# Intro\nGood evening.\n");
        analytics.start();
        ASSERT_TRUE(analytics.isRunning());
    }
    std::vector<std::string> sent() const {
        std::vector<std::string> names;
        for (const auto& request : server.requests) {
            names.push_back(Json::parse(request.body.toStdString())["event"].get<std::string>());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(UsageEvents, OneTakeRecordedPerSavedTakeAndNoneForAFailedOrEarlyStop) {
    makeSending();
    // The fixture's controller keeps its events; this one sends them.
    events.clear();
    TakeController::Closures closures;
    closures.script = [this] { return script; };
    TakeController::Services services;
    services.capture = [this](const TelemetryEvent& event) { analytics.capture(event); };
    services.timeline = hands.timeline;
    services.clock = hands.clock;
    controller = std::make_unique<TakeController>(session, camera, recorder, settings, std::move(closures),
                                                  std::move(services));

    // A stop before the take ran, and a take whose recording fails as it stops.
    wait(controller->stop());
    startRunning();
    wait(controller->stop());
    ASSERT_TRUE(is<take_phase::Failed>());

    startRunning();
    hands.advance(125);
    for (int i = 0; i < 5; ++i) sound();
    wait(controller->stop());
    ASSERT_TRUE(is<take_phase::Idle>()) << describe();
    // A last event of another kind: once both arrived, everything sent before them has too.
    analytics.capture(TelemetryEvent::launched(false));
    ASSERT_TRUE(test::eventually([&] { return server.requests.size() >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(), (std::vector<std::string>{"launched", "take_recorded"}));
    for (const auto& request : server.requests) {
        const Json body = Json::parse(request.body.toStdString());
        if (body["event"] == "take_recorded") {
            EXPECT_EQ(body["properties"]["minutes"], "1_to_5") << body.dump();
        }
    }
}

}  // namespace
}  // namespace quillaro
