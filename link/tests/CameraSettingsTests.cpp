/*
 * Checks how camera settings are written as JSON and read back, and how their values compare, hash
 * and round. The JSON tests mostly start from the shared sample, change or remove one key and read
 * it again, so a failure can be put down to that one change. Exposure and white balance can carry
 * a value and are written as an object whose key names the case; the other choices are plain
 * strings. The last tests leave JSON and check raw values, bias rounding and the swap of width and
 * height on rotation.
 */
#include "quillaro/link/CameraSettings.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

// Returns a value, so a test can change its own copy and still compare it with an unchanged
// sample.
CameraSettings sample() { return samples::settings(); }

TEST(CameraSettings, EncodesEveryKeyAndRoundTrips) {
    const auto settings = sample();
    // The dump is compared as text, which fixes the key order and the way numbers are written as
    // well as the values.
    EXPECT_EQ(json::dump(settings.toJson()),
              R"({"lens":"wide","resolution":{"width":1920,"height":1080},"frameRate":30,"format":"hevc",)"
              R"("colour":"hdr","stabilisation":"standard","exposure":{"locked":{"bias":-0.7}},"focus":"face",)"
              R"("whiteBalance":{"kelvin":{"_0":5600}},"recordsSound":false})");
    EXPECT_EQ(CameraSettings::fromJson(settings.toJson()), settings);
    auto automatic = settings;
    automatic.exposure = ExposureSetting::automatic();
    automatic.whiteBalance = WhiteBalanceSetting::automatic();
    automatic.focus = FocusSetting::automatic;
    // An exposure without a value still gets an empty body, while focus is the bare string "auto",
    // although its enumerator is called automatic.
    EXPECT_EQ(json::dump(automatic.toJson()["exposure"]), R"({"auto":{}})");
    EXPECT_EQ(json::dump(automatic.toJson()["focus"]), R"("auto")");
    EXPECT_EQ(CameraSettings::fromJson(automatic.toJson()), automatic);
}

TEST(CameraSettings, RecordsSoundIsOptionalAndTrueWhenMissing) {
    struct Case {
        const char* value;  // nullptr: key left out
        bool recordsSound;
    };
    for (const auto& c : {Case{nullptr, true}, Case{"null", true}, Case{"false", false}, Case{"true", true}}) {
        Json json = sample().toJson();
        // The sample already has the key, so it goes first. The nullptr row then leaves it missing
        // and the "null" row puts in an explicit JSON null; both read as true.
        json.erase("recordsSound");
        if (c.value) json["recordsSound"] = json::parse(c.value);
        EXPECT_EQ(CameraSettings::fromJson(json).recordsSound, c.recordsSound) << (c.value ? c.value : "missing");
    }
}

TEST(CameraSettings, ReadingFailsOnMissingKeysAndUnknownCases) {
    for (const char* key : {"lens", "resolution", "frameRate", "format", "colour", "stabilisation", "exposure", "focus",
                            "whiteBalance"}) {
        Json json = sample().toJson();
        json.erase(key);
        EXPECT_THROW(CameraSettings::fromJson(json), JsonError) << key;
    }
    // Each value is valid JSON, so the parse below succeeds and the throw comes from reading the
    // settings: HEVC fails on its letter case, 29.97 on not being whole, the resolution on its
    // missing height.
    const std::pair<const char*, const char*> bad[] = {
        {"lens", R"("macro")"}, {"format", R"("HEVC")"}, {"colour", R"("dolby")"}, {"stabilisation", "1"},
        {"focus", R"("manual")"}, {"frameRate", "29.97"}, {"resolution", R"({"width":1920})"},
    };
    for (const auto& [key, value] : bad) {
        Json json = sample().toJson();
        json[key] = json::parse(value);
        EXPECT_THROW(CameraSettings::fromJson(json), JsonError) << key << " " << value;
    }
    // An unknown key is ignored, so JSON that carries more than the known keys still reads as the
    // same settings.
    Json extra = sample().toJson();
    extra["zoom"] = 2;
    EXPECT_EQ(CameraSettings::fromJson(extra), sample());
}

TEST(CameraSettings, CaseObjectsNeedExactlyOneCaseKey) {
    struct Case {
        const char* exposure;
        std::optional<ExposureSetting> read;  // nothing: fails
        const char* error = nullptr;
    };
    // Known case keys are what is counted: "auto" beside "extra" is one and reads, "auto" beside
    // "locked" is two and fails, and an empty object has none and fails with the same text. The
    // body of "auto" is not looked into, so a bias there is ignored, while "locked" needs an
    // object with a numeric bias.
    const Case cases[] = {
        {R"({"auto":{}})", ExposureSetting::automatic()},
        {R"({"auto":{"bias":3}})", ExposureSetting::automatic()},
        {R"({"auto":{},"extra":1})", ExposureSetting::automatic()},
        {R"({"locked":{"bias":1}})", ExposureSetting::locked(1)},
        {R"({"auto":{},"locked":{"bias":1}})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"locked":{}})", std::nullopt},
        {R"({"locked":1})", std::nullopt},
        {R"({"locked":{"bias":"1"}})", std::nullopt},
        {R"("auto")", std::nullopt},
    };
    for (const auto& c : cases) {
        const Json json = json::parse(c.exposure);
        if (c.read) {
            EXPECT_EQ(ExposureSetting::fromJson(json), *c.read) << c.exposure;
            continue;
        }
        // Written out instead of EXPECT_THROW because the message is compared too. Without
        // ADD_FAILURE a read that succeeds would go unnoticed.
        try {
            ExposureSetting::fromJson(json);
            ADD_FAILURE() << c.exposure;
        } catch (const JsonError& e) {
            if (c.error) {
                EXPECT_STREQ(e.what(), c.error) << c.exposure;
            }
        }
    }
    // The kelvin value sits one level down under "_0" and must be whole; the bad inputs below
    // leave out that level, the value, or use a fraction.
    EXPECT_EQ(WhiteBalanceSetting::fromJson(json::parse(R"({"kelvin":{"_0":5600}})")), WhiteBalanceSetting::fixed(5600));
    EXPECT_EQ(WhiteBalanceSetting::fromJson(json::parse(R"({"auto":{}})")), WhiteBalanceSetting::automatic());
    for (const char* bad : {R"({"kelvin":5600})", R"({"kelvin":{"_0":5600.5}})", R"({"kelvin":{}})",
                            R"({"auto":{},"kelvin":{"_0":1}})"}) {
        EXPECT_THROW(WhiteBalanceSetting::fromJson(json::parse(bad)), JsonError) << bad;
    }
}

TEST(CameraSettings, EqualityAndHashingFollowTheFields) {
    auto otherBias = sample();
    otherBias.exposure = ExposureSetting::locked(-0.6);
    EXPECT_NE(otherBias, sample());
    auto zero = sample();
    zero.exposure = ExposureSetting::locked(0.0);
    auto minusZero = sample();
    // 0.0 and -0.0 are equal as doubles but differ in the sign bit. A hash over the raw bits would
    // tell them apart and break the rule that equal values hash alike.
    minusZero.exposure = ExposureSetting::locked(-0.0);
    EXPECT_EQ(zero, minusZero);
    EXPECT_EQ(std::hash<CameraSettings>{}(zero), std::hash<CameraSettings>{}(minusZero));
    // The case counts as well as the number, so automatic is not the same as a value of zero.
    EXPECT_NE(ExposureSetting::automatic(), ExposureSetting::locked(0));
    EXPECT_NE(WhiteBalanceSetting::automatic(), WhiteBalanceSetting::fixed(0));
    // Five go in and three stay: the two samples are one, zero and minusZero are one, and
    // otherBias differs by -0.6 against -0.7.
    std::unordered_set<CameraSettings> set{sample(), sample(), otherBias, zero, minusZero};
    EXPECT_EQ(set.size(), 3u);
}

TEST(CameraSettings, RawValuesAndCaseLists) {
    EXPECT_EQ(rawValue(CameraLens::ultraWide), "ultraWide");
    EXPECT_EQ(rawValue(VideoFormat::proRes), "proRes");
    EXPECT_EQ(rawValue(FocusSetting::automatic), "auto");
    EXPECT_EQ(fromRawValue<Stabilisation>("cinematic"), Stabilisation::cinematic);
    // Unlike reading from JSON, an unknown raw value gives nothing here and does not throw.
    EXPECT_EQ(fromRawValue<ColourMode>("Log"), std::nullopt);
    EXPECT_EQ(allCases<CameraLens>().size(), 4u);
    EXPECT_EQ(allCases<ColourMode>()[1], ColourMode::hdr);
    EXPECT_EQ(allCases<FocusSetting>().back(), FocusSetting::locked);
}

TEST(CameraSettings, LockedNearestRoundsHalvesAwayFromZero) {
    // Biases are rounded to one decimal. 0.25 gives 0.3 and -0.25 gives -0.3, where rounding
    // halves to even would give 0.2 and -0.2; 0.04 is below the half and gives 0.0.
    const std::pair<double, double> cases[] = {{0.25, 0.3}, {-0.25, -0.3}, {0.04, 0.0}, {1.0, 1.0},
                                               {0.05, 0.1}, {0.45, 0.5},   {-0.45, -0.5}, {3.14, 3.1}};
    for (const auto& [bias, nearest] : cases) {
        EXPECT_DOUBLE_EQ(*ExposureSetting::lockedNearest(bias).bias(), nearest) << bias;
    }
}

TEST(CameraSettings, UprightTurnsSidewaysForQuarterTurns) {
    const CameraResolution hd{1920, 1080};
    // Angles outside one turn count by where they end up: -90 is the same as 270, and 450 the same
    // as 90.
    for (std::int64_t r : {90, 270, -90, 450}) EXPECT_EQ(upright(hd, r), (Size{1080, 1920})) << r;
    // 45 is no quarter turn and leaves the size as it is.
    for (std::int64_t r : {0, 180, -180, 360, 45}) EXPECT_EQ(upright(hd, r), (Size{1920, 1080})) << r;
}

}  // namespace
}  // namespace quillaro
