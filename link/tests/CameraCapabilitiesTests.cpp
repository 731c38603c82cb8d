/*
 * Checks that a camera's capabilities and a device's status survive the way through JSON, and that
 * unreadable forms throw JsonError. The samples are taken fresh for each change, so one case does
 * not affect the next. Equality and hashing are checked together, because values that compare
 * equal must hash alike for a set to work.
 */
#include "quillaro/link/CameraCapabilities.h"
#include "quillaro/link/DeviceStatus.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

using samples::status;
CameraCapabilities phone() { return samples::capabilities(); }

TEST(CameraCapabilities, JsonFormRoundTripsInOrder) {
    const auto caps = phone();
    const Json json = caps.toJson();
    // A range is written as an array of its two bounds. The bias keeps its decimals and kelvin is
    // written as whole numbers.
    EXPECT_EQ(json::dump(json["exposureBias"]), "[-2.0,2.0]");
    EXPECT_EQ(json::dump(json["kelvin"]), "[2500,9000]");
    // Compares the text itself, so the order of the keys counts as well as their values.
    EXPECT_EQ(json::dump(json["lenses"][0]["modes"][0]),
              R"({"resolution":{"width":1920,"height":1080},"frameRate":30,)"
              R"("encodings":[{"format":"hevc","colour":"sdr"},{"format":"hevc","colour":"hdr"}]})");
    EXPECT_EQ(CameraCapabilities::fromJson(json), caps);

    Json extra = json;
    // An unknown key is ignored on reading and is gone when written again.
    extra["zoomFactors"] = Json::array({1, 2});
    EXPECT_EQ(CameraCapabilities::fromJson(extra), caps);
    EXPECT_FALSE(CameraCapabilities::fromJson(extra).toJson().contains("zoomFactors"));

    // Empty lists are readable, and so are ranges whose bounds are equal.
    const auto empty = CameraCapabilities::fromJson(
        json::parse(R"({"lenses":[{"lens":"wide","modes":[]}],"stabilisation":[],"exposureBias":[0,0],"kelvin":[1,1]})"));
    EXPECT_TRUE(empty.lenses[0].modes.empty());
    EXPECT_TRUE(empty.stabilisation.empty());
}

TEST(CameraCapabilities, UnreadableForms) {
    // Replaces one key in an otherwise readable form, so a throw points to that value.
    const auto with = [](const char* key, const char* value) {
        Json json = phone().toJson();
        json[key] = json::parse(value);
        return json;
    };
    // Covers bounds in the wrong order, a missing bound, an object in place of an array, fractions
    // where whole numbers are needed, and unknown names at each level of a lens.
    const Json bad[] = {
        with("exposureBias", "[2,-2]"),
        with("exposureBias", "[1]"),
        with("exposureBias", R"({"lower":1,"upper":2})"),
        with("kelvin", "[2500.5,9000]"),
        with("kelvin", "[9000,2500]"),
        with("stabilisation", R"(["off","superSteady"])"),
        with("lenses", R"([{"lens":"periscope","modes":[]}])"),
        with("lenses", R"([{"lens":"wide","modes":[{"resolution":{"width":1,"height":1},"frameRate":29.97,"encodings":[]}]}])"),
        with("lenses", R"([{"lens":"wide","modes":[{"resolution":{"width":1,"height":1},"frameRate":30,"encodings":[{"format":"av1","colour":"sdr"}]}]}])"),
        with("lenses", R"({})"),
    };
    for (const auto& json : bad) EXPECT_THROW(CameraCapabilities::fromJson(json), JsonError) << json::dump(json);
    // None of the four keys may be missing, even though two of the lists may be empty.
    for (const char* key : {"lenses", "stabilisation", "exposureBias", "kelvin"}) {
        Json json = phone().toJson();
        json.erase(key);
        EXPECT_THROW(CameraCapabilities::fromJson(json), JsonError) << key;
    }
    const auto single = CameraCapabilities::fromJson(with("exposureBias", "[-1.5,-1.5]"));
    EXPECT_EQ(single.exposureBias, (ClosedRange<double>{-1.5, -1.5}));
}

TEST(CameraCapabilities, OrderCountsInEqualityAndHashing) {
    auto swappedLenses = phone();
    std::swap(swappedLenses.lenses[0], swappedLenses.lenses[1]);
    auto swappedEncodings = phone();
    std::swap(swappedEncodings.lenses[0].modes[0].encodings[0], swappedEncodings.lenses[0].modes[0].encodings[1]);
    EXPECT_NE(swappedLenses, phone());
    EXPECT_NE(swappedEncodings, phone());
    auto minusZero = phone();
    // Minus zero equals zero in floating point although the bits differ, so hashing the raw bits
    // would break the set below.
    minusZero.exposureBias = {-0.0, 2};
    auto zero = phone();
    zero.exposureBias = {0.0, 2};
    EXPECT_EQ(minusZero, zero);
    std::unordered_set<CameraCapabilities> set{phone(), phone(), swappedLenses, swappedEncodings, zero, minusZero};
    // Six values go in and four stay: the two plain phones are equal, and so are the two zeros.
    EXPECT_EQ(set.size(), 4u);
}

TEST(DeviceStatus, RoundTripsAndRefusesWhatItCannotRead) {
    EXPECT_EQ(json::dump(status().toJson()),
              R"({"battery":0.82,"isCharging":false,"thermal":"fair","freeBytes":250000,"isRecording":false})");
    EXPECT_EQ(DeviceStatus::fromJson(status().toJson()), status());
    const auto big = DeviceStatus::fromJson(json::parse(
        R"({"battery":1.5,"isCharging":true,"thermal":"critical","freeBytes":68719476736,"isRecording":true,"x":0})"));
    // 2 to the power of 36 does not fit 32 bits, so this shows that the count is read in full. The
    // battery value of 1.5 is taken as it stands, with no limit at 1.
    EXPECT_EQ(big.freeBytes, std::int64_t(1) << 36);
    EXPECT_EQ(big.battery, 1.5);
    for (const char* key : {"battery", "isCharging", "thermal", "freeBytes", "isRecording"}) {
        Json json = status().toJson();
        json.erase(key);
        EXPECT_THROW(DeviceStatus::fromJson(json), JsonError) << key;
    }
    // Names must match in case, so "Fair" is refused although "fair" is readable, and the number 0
    // does not pass for false.
    for (const auto& [key, value] : {std::pair{"thermal", R"("hot")"}, {"thermal", R"("Fair")"}, {"battery", R"("full")"},
                                     {"freeBytes", "1.5"}, {"isRecording", "0"}}) {
        Json json = status().toJson();
        json[key] = json::parse(value);
        EXPECT_THROW(DeviceStatus::fromJson(json), JsonError) << key << " " << value;
    }
    EXPECT_EQ(rawValue(DeviceStatus::Thermal::serious), "serious");
    EXPECT_EQ(fromRawValue<DeviceStatus::Thermal>("nominal"), DeviceStatus::Thermal::nominal);
}

TEST(DeviceStatus, BatteryZeroOfEitherSignIsEqualAndHashedAlike) {
    auto zero = status();
    zero.battery = 0.0;
    auto minusZero = status();
    minusZero.battery = -0.0;
    EXPECT_EQ(zero, minusZero);
    // Equality alone is not enough here: equal values with different hashes could both end up in
    // one set.
    EXPECT_EQ(std::hash<DeviceStatus>{}(zero), std::hash<DeviceStatus>{}(minusZero));
    auto charging = status();
    charging.isCharging = true;
    EXPECT_NE(charging, status());
}

}  // namespace
}  // namespace quillaro
