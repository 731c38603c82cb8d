#include <gtest/gtest.h>

#include "FilesScratch.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/core/TelemetryScrub.h"
#include "quillaro/shell/HttpAnalyticsClient.h"
#include "support/FakeAnalyticsClient.h"

using namespace quillaro;
using namespace quillaro::testing;

namespace {

struct AnalyticsFixture : ::testing::Test {
    ScratchFolder folder;
    UserDefaults defaults{folder.path(), "analytics"};
    std::shared_ptr<AnalyticsCalls> calls = std::make_shared<AnalyticsCalls>();
    std::optional<AnalyticsSettings> settings = AnalyticsSettings::from("phc_key", "https://events.example");

    Analytics make(bool debug = false) {
        return Analytics(defaults, settings, FakeAnalyticsClient::factory(calls), debug);
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(AnalyticsFixture, StartedTwiceIsSetUpOnce) {
    Analytics analytics = make();
    int changes = 0;
    QObject::connect(&analytics, &Analytics::isRunningChanged, [&] { ++changes; });
    analytics.start();
    analytics.start();
    EXPECT_TRUE(analytics.isRunning());
    EXPECT_EQ(calls->log, (Log{"setUp"}));
    EXPECT_EQ(changes, 1);
    analytics.stop();
    analytics.stop();
    EXPECT_EQ(calls->log, (Log{"setUp", "reset", "close"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(AnalyticsFixture, TheConfigurationTurnsOffEverythingIdentifyingAndScrubs) {
    Analytics analytics = make(true);
    analytics.start();
    ASSERT_EQ(calls->configurations.size(), 1u);
    const AnalyticsConfiguration& c = calls->configurations[0];
    EXPECT_FALSE(c.personProfiles || c.screenViews || c.lifecycleEvents || c.swizzling || c.preloadFeatureFlags ||
                 c.featureFlagEvents || c.remoteConfiguration);
    EXPECT_EQ(c.flushAt, 1);
    EXPECT_TRUE(c.debug);
    EXPECT_EQ(c.settings.key, "phc_key");
    const Json scrubbed = c.sanitizer(Json{{"$device_name", "desk"}, {"$timezone", "Europe/Oslo"},
                                           {"$ip", "10.0.0.2"}, {"$os_version", "12.4"}});
    EXPECT_EQ(scrubbed, (Json{{"$ip", "0.0.0.0"}, {"$os_version", "12"}}));
}

TEST_F(AnalyticsFixture, ConsentReadsTrueUnlessItIsFalse) {
    Analytics analytics = make();
    EXPECT_TRUE(analytics.sendsAnalytics());
    defaults.set(Analytics::consentKey, "no");
    EXPECT_TRUE(analytics.sendsAnalytics());
    defaults.set(Analytics::consentKey, false);
    EXPECT_FALSE(analytics.sendsAnalytics());
}

TEST_F(AnalyticsFixture, NothingIsSentAfterConsentIsWithdrawn) {
    Analytics analytics = make();
    analytics.start();
    analytics.capture(TelemetryEvent::launched(true));
    analytics.setSendsAnalytics(false);
    EXPECT_EQ(defaults.boolValue(Analytics::consentKey), false);
    EXPECT_FALSE(analytics.isRunning());
    analytics.capture(TelemetryEvent::takeRecorded(40));
    EXPECT_EQ(calls->log, (Log{"setUp", "capture launched", "reset", "close"}));

    analytics.setSendsAnalytics(true);
    EXPECT_EQ(defaults.boolValue(Analytics::consentKey), true);
    analytics.capture(TelemetryEvent::takeRecorded(40));
    EXPECT_EQ(calls->log, (Log{"setUp", "capture launched", "reset", "close", "setUp", "capture take_recorded"}));
}

TEST_F(AnalyticsFixture, ConsentOffWhileIdleOnlyWritesTheFlag) {
    Analytics analytics = make();
    analytics.setSendsAnalytics(false);
    EXPECT_EQ(defaults.boolValue(Analytics::consentKey), false);
    analytics.capture(TelemetryEvent::launched(false));
    EXPECT_TRUE(calls->log.empty());
    // A text under the key reads as consent: switching on is then no change at all.
    defaults.set(Analytics::consentKey, "yes");
    analytics.setSendsAnalytics(true);
    EXPECT_EQ(defaults.stringValue(Analytics::consentKey), "yes");
    EXPECT_TRUE(calls->log.empty());
}

TEST_F(AnalyticsFixture, WithoutKeyOrAddressTheClientNeverStarts) {
    settings.reset();
    Analytics analytics = make();
    analytics.start();
    analytics.capture(TelemetryEvent::launched(true));
    EXPECT_FALSE(analytics.isRunning());
    EXPECT_TRUE(calls->log.empty());
}

TEST_F(AnalyticsFixture, FlagsAreBooleansAndBucketsTexts) {
    Analytics analytics = make();
    analytics.start();
    analytics.capture(TelemetryEvent::launched(true));
    analytics.capture(TelemetryEvent::readingFinished(95));
    analytics.capture(TelemetryEvent::takeRecorded(5));
    ASSERT_EQ(calls->properties.size(), 3u);
    EXPECT_TRUE(calls->properties[0]["first_run"].is_boolean());
    EXPECT_EQ(calls->properties[0]["first_run"], true);
    for (int i : {1, 2}) {
        ASSERT_EQ(calls->properties[i].size(), 1u);
        EXPECT_TRUE(calls->properties[i].begin()->is_string()) << calls->properties[i].dump();
    }
}

TEST(AnalyticsSettings, OnlyHttpsOrTheLoopbackAddressCarriesEvents) {
    struct Case {
        std::string key;
        QString host;
        bool accepted;
    };
    const Case cases[] = {
        {"k", "https://eu.events.example", true},
        {"k", "http://127.0.0.1:8123", true},
        {"k", "http://localhost:8123", false},
        {"k", "http://events.example", false},
        {"k", "ftp://events.example", false},
        {"k", "https://user:pass@events.example", false},
        {"k", "events.example", false},
        {"k", "", false},
        {"", "https://eu.events.example", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsSettings::from(c.key, c.host).has_value(), c.accepted) << c.host.toStdString();
    }
}

TEST(HttpAnalyticsClient, TheBodyCarriesTheEventWithScrubbedPropertiesAndNoKey) {
    const Json body = HttpAnalyticsClient::body(
        "launched", Json{{"first_run", true}}, "id-1",
        [](const Json& properties) { return TelemetryScrub::scrub(properties); });
    EXPECT_EQ(body["event"], "launched");
    EXPECT_EQ(body["distinct_id"], "id-1");
    EXPECT_FALSE(body.contains("api_key"));
    const Json& properties = body["properties"];
    EXPECT_EQ(properties["first_run"], true);
    EXPECT_EQ(properties["$ip"], "0.0.0.0");
    EXPECT_FALSE(properties.contains("$timezone"));
    EXPECT_FALSE(properties.contains("$device_name"));
    EXPECT_FALSE(properties.contains("$locale"));
    EXPECT_TRUE(properties.contains("$os"));
    EXPECT_TRUE(body["timestamp"].is_string());
}
