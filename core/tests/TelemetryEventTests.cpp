/*
 * Checks the names and properties that telemetry events carry, and the values they are built from.
 * An event made by one of the factory functions yields a name and a map of typed values. Durations
 * pass through a bucket function first, so the properties hold a coarse range and not the seconds.
 * Tiers travel as their raw text, and each value finally turns into a JSON boolean or string.
 */
#include "quillaro/core/TelemetryBucket.h"
#include "quillaro/core/TelemetryEvent.h"
#include "quillaro/core/TelemetryTier.h"
#include "quillaro/core/TelemetryValue.h"

#include <limits>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Properties = std::map<std::string, TelemetryValue>;

TEST(TelemetryEvent, NamesAndProperties) {
    struct Case { TelemetryEvent event; const char* name; Properties properties; };
    // The reading and take events get seconds but report minutes as a bucket: 59 gives "under_1"
    // and 60 gives "1_to_5". Events without a payload must give an empty map.
    const std::vector<Case> cases = {
        {TelemetryEvent::launched(true), "launched", {{"first_run", TelemetryValue::flag(true)}}},
        {TelemetryEvent::launched(false), "launched", {{"first_run", TelemetryValue::flag(false)}}},
        // The tier's raw value, not a snake-case form.
        {TelemetryEvent::modelInstalled(TelemetryTier::lowLatency), "model_installed",
         {{"model", TelemetryValue::name("lowLatency")}}},
        {TelemetryEvent::readingStarted(TelemetryTier::accurate), "reading_started",
         {{"model", TelemetryValue::name("accurate")}}},
        {TelemetryEvent::readingFinished(59), "reading_finished", {{"minutes", TelemetryValue::bucket("under_1")}}},
        {TelemetryEvent::readingFinished(60), "reading_finished", {{"minutes", TelemetryValue::bucket("1_to_5")}}},
        {TelemetryEvent::readingFinished(3599), "reading_finished", {{"minutes", TelemetryValue::bucket("30_to_60")}}},
        {TelemetryEvent::readingFinished(3600), "reading_finished", {{"minutes", TelemetryValue::bucket("over_60")}}},
        {TelemetryEvent::cuelineShown(true), "cueline_shown", {{"external_display", TelemetryValue::flag(true)}}},
        {TelemetryEvent::takeRecorded(400), "take_recorded", {{"minutes", TelemetryValue::bucket("5_to_15")}}},
        {TelemetryEvent::draftGenerated(), "draft_generated", {}},
        {TelemetryEvent::versionSaved(), "version_saved", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.event.name(), c.name);
        EXPECT_EQ(c.event.properties(), c.properties) << c.name;
    }
}

TEST(TelemetryEvent, EqualOnCaseAndPayload) {
    EXPECT_EQ(TelemetryEvent::launched(true), TelemetryEvent::launched(true));
    EXPECT_NE(TelemetryEvent::launched(true), TelemetryEvent::launched(false));
    // The same payload under another event must not compare equal, so equality has to cover the
    // kind of event as well as its data.
    EXPECT_NE(TelemetryEvent::readingStarted(TelemetryTier::balanced),
              TelemetryEvent::modelInstalled(TelemetryTier::balanced));
    EXPECT_NE(TelemetryEvent::readingFinished(10), TelemetryEvent::takeRecorded(10));
    // The kind of value counts too: a name and a bucket with the same text differ here, although
    // both are sent as plain strings.
    EXPECT_NE(TelemetryValue::name("under_1"), TelemetryValue::bucket("under_1"));
}

TEST(TelemetryBucket, BoundsBelongToTheBucketAbove) {
    struct Case { std::int64_t seconds; const char* bucket; };
    // Each lower bound is inclusive, so 299 is still "1_to_5" and 300 is already "5_to_15". The
    // extremes of the 64-bit range check that negative and huge durations land in the end buckets.
    for (const Case c : {Case{std::numeric_limits<std::int64_t>::min(), "under_1"}, Case{-1, "under_1"},
                         Case{0, "under_1"}, Case{59, "under_1"}, Case{60, "1_to_5"}, Case{299, "1_to_5"},
                         Case{300, "5_to_15"}, Case{899, "5_to_15"}, Case{900, "15_to_30"},
                         Case{1799, "15_to_30"}, Case{1800, "30_to_60"}, Case{3599, "30_to_60"},
                         Case{3600, "over_60"}, Case{std::numeric_limits<std::int64_t>::max(), "over_60"}}) {
        EXPECT_EQ(TelemetryBucket::minutes(c.seconds), c.bucket) << c.seconds;
    }
}

TEST(TelemetryTier, RawValuesAndUnknownTexts) {
    const std::vector<TelemetryTier> all(allCases<TelemetryTier>().begin(), allCases<TelemetryTier>().end());
    // The order matters as well as the contents, because vectors compare element by element.
    EXPECT_EQ(all, (std::vector{TelemetryTier::lowLatency, TelemetryTier::balanced, TelemetryTier::accurate}));
    // Each tier must survive the round trip through its raw text, since that text is what the
    // model property carries.
    for (auto t : all) EXPECT_EQ(fromRawValue<TelemetryTier>(rawValue(t)), t);
    EXPECT_EQ(rawValue(TelemetryTier::lowLatency), "lowLatency");
    // Anything but the exact case names is nothing, never an error.
    for (const char* unknown : {"", "lowlatency", "low_latency", "Balanced", "accurate ", "fast"}) {
        EXPECT_FALSE(fromRawValue<TelemetryTier>(unknown)) << unknown;
    }
    const std::unordered_set<TelemetryTier> set(all.begin(), all.end());
    EXPECT_EQ(set.size(), 3u);
    // The hash is that of the raw text, not of the enum's number, so it stays the same if the
    // cases are reordered.
    EXPECT_EQ(std::hash<TelemetryTier>{}(TelemetryTier::balanced), std::hash<std::string_view>{}("balanced"));
}

TEST(TelemetryValue, SentAsBooleansAndStrings) {
    // Flags must be sent as real JSON booleans, not as the strings "true" and "false".
    EXPECT_EQ(TelemetryValue::flag(true).sent(), Json(true));
    EXPECT_EQ(TelemetryValue::flag(false).sent(), Json(false));
    EXPECT_EQ(TelemetryValue::name("accurate").sent(), Json("accurate"));
    EXPECT_EQ(TelemetryValue::bucket("over_60").sent(), Json("over_60"));
}

}  // namespace
}  // namespace quillaro
