/*
 * Exercises the scrubbing of analytics property sets through the static members of TelemetryScrub,
 * with no state carried from one test to the next. The earlier tests pin the parts separately: the
 * forced "$ip" entry, the set of dropped keys and the set of version keys that are cut to a major
 * number. A realistic event then runs all of them together, and the last test applies the version
 * rule to plain strings. Expected sets contain the blank address even where the input had none,
 * because scrub adds it.
 */
#include "quillaro/core/TelemetryScrub.h"

#include <vector>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

Json blankOnly() { return Json{{"$ip", "0.0.0.0"}}; }

TEST(TelemetryScrub, AlwaysSendsTheBlankAddress) {
    EXPECT_EQ(TelemetryScrub::blankAddress, "0.0.0.0");
    EXPECT_EQ(TelemetryScrub::scrub(Json::object()), blankOnly());
    // Whatever the address was, of whatever type.
    for (const Json& address : {Json("192.168.1.20"), Json(7), Json(nullptr), Json::array({1})}) {
        EXPECT_EQ(TelemetryScrub::scrub(Json{{"$ip", address}}), blankOnly()) << address;
    }
    // Not a property set at all: scrubbed like an empty one.
    for (const Json& odd : {Json(nullptr), Json(3), Json("x"), Json::array({"$ip"})}) {
        EXPECT_EQ(TelemetryScrub::scrub(odd), blankOnly()) << odd;
    }
}

TEST(TelemetryScrub, DropsEveryIdentifyingProperty) {
    const std::vector<std::string> keys = {
        "$device_name", "$device_model", "$device_manufacturer", "$geoip_city_name", "$geoip_latitude",
        "$geoip_longitude", "$geoip_postal_code", "$geoip_subdivision_1_code", "$geoip_subdivision_1_name",
        "$geoip_accuracy_radius", "$geoip_time_zone", "$timezone", "$session_id", "$locale",
        "$network_cellular", "$network_wifi"};
    // Equal sizes plus the membership check in the loop prove that removed() holds this list and
    // nothing more, since the 16 keys here are distinct. A key added to the set has to be added
    // here too.
    EXPECT_EQ(TelemetryScrub::removed().size(), keys.size());
    Json all = Json::object();
    for (const auto& k : keys) {
        EXPECT_TRUE(TelemetryScrub::removed().contains(k)) << k;
        // One value is a number, so dropping has to go by the key and cannot depend on the value
        // being text.
        all[k] = k == "$geoip_latitude" ? Json(52.37) : Json("value");
    }
    EXPECT_EQ(TelemetryScrub::scrub(all), blankOnly());
}

TEST(TelemetryScrub, VersionsKeepTheirMajorNumber) {
    EXPECT_EQ(TelemetryScrub::coarsened(),
              (std::unordered_set<std::string>{"$os_version", "$app_version", "$lib_version"}));
    struct Case { const char* key; Json in; Json out; };
    const std::vector<Case> cases = {
        {"$os_version", "14.5", "14"},
        {"$app_version", "1.2.3", "1"},
        {"$lib_version", "3", "3"},
        {"$os_version", "", ""},
        {"$os_version", ".9.1", "9"},
        {"$lib_version", "...", ""},
        {"$app_version", 12, 12},                  // not text: unchanged
        {"$app_version", Json::array({1, 2}), Json::array({1, 2})},
        // Letter case counts: these are not the listed keys.
        {"$OS_VERSION", "14.5", "14.5"},
        {"$App_Version", "1.2.3", "1.2.3"},
    };
    for (const auto& c : cases) {
        Json expected = Json{{c.key, c.out}};
        expected["$ip"] = "0.0.0.0";
        EXPECT_EQ(TelemetryScrub::scrub(Json{{c.key, c.in}}), expected) << c.key << " " << c.in;
    }
}

TEST(TelemetryScrub, AClientPropertySet) {
    // What the analytics client adds to an event, with the event's own property.
    const Json in = json::parse(R"({
        "minutes": "5_to_15", "$os": "Linux", "$os_version": "6.1.0", "$app_version": "0.1.0",
        "$lib": "quillaro", "$lib_version": "2.4", "$device_name": "studio-pc", "$Device_Name": "kept",
        "$geoip_city_name": "Utrecht", "$ip": "10.0.0.8", "$session_id": "0190e3c2", "$locale": "nl_NL",
        "$screen_width": 2560, "$is_first_day": true, "$network_wifi": true, "$IP": "kept too",
        "nested": {"$device_name": "inner values are not looked into"}, "nothing": null})");
    // The surviving keys stand in their input order because the dumped texts are compared, so a
    // change of order would show if the dump keeps it. A null value counts as present: "nothing"
    // has to survive.
    const Json expected = json::parse(R"({
        "minutes": "5_to_15", "$os": "Linux", "$os_version": "6", "$app_version": "0",
        "$lib": "quillaro", "$lib_version": "2", "$Device_Name": "kept",
        "$ip": "0.0.0.0", "$screen_width": 2560, "$is_first_day": true, "$IP": "kept too",
        "nested": {"$device_name": "inner values are not looked into"}, "nothing": null})");
    EXPECT_EQ(json::dump(TelemetryScrub::scrub(in)), json::dump(expected));
}

TEST(TelemetryScrub, MajorVersion) {
    struct Case { const char* in; const char* out; };
    // The result is the first non-empty piece between dots. "..3" has two empty pieces before "3",
    // while "." has only empty ones and gives "". Text without a dot comes back whole, as with
    // "beta".
    for (const Case c : {Case{"14.5.1", "14"}, Case{"2", "2"}, Case{".9.1", "9"}, Case{"", ""}, Case{".", ""},
                         Case{"..3", "3"}, Case{"1..2", "1"}, Case{"beta", "beta"}, Case{"15.0-rc1", "15"}}) {
        EXPECT_EQ(TelemetryScrub::majorVersion(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace quillaro
