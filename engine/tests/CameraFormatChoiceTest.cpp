/*
 * Checks how a format and a frame interval are chosen from what a camera offers and what the user
 * prefers. A table runs one function over lists of formats and compares every part of the answer,
 * from the sizes offered to the exact fraction asked of the device. Whole rates are what the user
 * sees, while the fraction is what the device must accept, so the two are checked apart.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "quillaro/engine/CameraFormatChoice.h"

namespace quillaro {
namespace {

using test::rawFormat;

// A format with one continuous range of rates, both ends included, in whole frames per second.
CameraFormat ranged(std::int64_t w, std::int64_t h, std::int64_t lo, std::int64_t hi) {
    CameraFormat f;
    f.resolution = {w, h};
    f.rates.push_back({{lo, 1}, {hi, 1}});
    return f;
}

// The first three fields after the name go into the choice; the rest is the answer expected from
// it.
struct ChoiceCase {
    const char* name;
    std::vector<CameraFormat> formats;
    std::optional<CameraResolution> preferredResolution;
    std::optional<std::int64_t> preferredRate;
    std::vector<CameraResolution> resolutions;
    std::optional<CameraResolution> resolution;
    // An index into the formats as given, not into the resolutions, which leave out sizes that are
    // too slow: with 1080p at 15 and 720p at 30, only 720p is listed, but its format index is 1.
    std::optional<std::size_t> format;
    // The rate as a fraction, frames over seconds, so 30/1 is thirty frames a second. Empty when
    // the format states no rates.
    std::optional<Fraction> interval;
    std::vector<std::int64_t> frameRates;
};

TEST(CameraFormatChoice, PicksFormatAndRateFromThePreferences) {
    const CameraResolution uhd{3840, 2160}, fhd{1920, 1080}, hd{1280, 720};
    // A wished size that is missing gives the next smaller one, so 1080p between 2160p and 720p
    // ends at 720p; if only larger ones exist, the smallest of them is taken. In the range from
    // 151/5 to 35, the low end is 30.2 and counts as 30, but 30/1 lies outside it, so 151/5 is
    // what the device is asked for.
    const std::vector<ChoiceCase> cases = {
        {"largest without preference", {rawFormat(3840, 2160, {30}), rawFormat(1280, 720, {60})}, {}, {},
         {uhd, hd}, uhd, 0, Fraction{30, 1}, {30}},
        {"preferred not offered takes the next smaller", {rawFormat(3840, 2160, {30}), rawFormat(1280, 720, {60})},
         fhd, {}, {uhd, hd}, hd, 1, Fraction{60, 1}, {60}},
        {"every offered larger takes the smallest", {rawFormat(3840, 2160, {30})}, fhd, {}, {uhd}, uhd, 0,
         Fraction{30, 1}, {30}},
        {"slow formats ignored while a fast one exists", {rawFormat(1920, 1080, {15}), rawFormat(1280, 720, {30})},
         {}, {}, {hd}, hd, 1, Fraction{30, 1}, {30}},
        {"only slow formats still offered", {rawFormat(1920, 1080, {15}), rawFormat(1280, 720, {15})}, {}, {},
         {fhd, hd}, fhd, 0, Fraction{15, 1}, {15}},
        {"same size: the faster format", {ranged(1920, 1080, 5, 30), ranged(1920, 1080, 5, 60)}, {}, 60, {fhd},
         fhd, 1, Fraction{60, 1}, {60, 50, 30, 25, 24}},
        {"60 preferred on a 30 format runs at 30", {rawFormat(1920, 1080, {30})}, {}, 60, {fhd}, fhd, 0,
         Fraction{30, 1}, {30}},
        {"25 preferred within 24...30", {ranged(1920, 1080, 24, 30)}, {}, 25, {fhd}, fhd, 0, Fraction{25, 1},
         {30, 25, 24}},
        {"the rate nearest 30 when 30 is not offered", {ranged(640, 480, 31, 40)}, {}, {}, {{640, 480}},
         CameraResolution{640, 480}, 0, Fraction{40, 1}, {40}},
        {"the range's end when the rate lies just outside it",
         {CameraFormat{{640, 480}, {{{151, 5}, {35, 1}}}, "video/x-raw", "YUY2"}}, {}, {}, {{640, 480}},
         CameraResolution{640, 480}, 0, Fraction{151, 5}, {35, 30}},
        {"a format without rates", {CameraFormat{{640, 480}, {}, "video/x-raw", "YUY2"}}, {}, {}, {{640, 480}},
         CameraResolution{640, 480}, 0, std::nullopt, {}},
        {"no formats", {}, fhd, 30, {}, std::nullopt, std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all of them share the same checks.
        SCOPED_TRACE(c.name);
        const auto s = CameraFormatChoice::choose(c.formats, c.preferredResolution, c.preferredRate);
        EXPECT_EQ(s.resolutions, c.resolutions);
        EXPECT_EQ(s.resolution, c.resolution);
        EXPECT_EQ(s.format, c.format);
        EXPECT_EQ(s.frameInterval, c.interval);
        EXPECT_EQ(s.frameRates, c.frameRates);
        // The whole rate has to agree with the fraction: 151/5 gives 30, and no interval gives no
        // rate.
        EXPECT_EQ(s.frameRate, CameraFormatChoice::currentFrameRate(c.interval));
    }
}

TEST(CameraFormatChoice, KeepsFractionalRatesTheDeviceStates) {
    // 30000/1001 is offered as 30: asking the device for 30/1 would fail to negotiate.
    CameraFormat ntsc;
    ntsc.resolution = {1280, 720};
    // Both ends are equal, which makes it a single fixed rate of about 29.97.
    ntsc.rates.push_back({{30000, 1001}, {30000, 1001}});
    const auto s = CameraFormatChoice::choose({ntsc}, {}, {});
    EXPECT_EQ(s.frameInterval, (Fraction{30000, 1001}));
    EXPECT_EQ(s.frameRate, 30);
}

// A missing, zero or negative rate gives no value, and so does a denominator of 0, which cannot be
// divided by. Otherwise the rate is rounded to a whole number, 15/2 = 7.5 becoming 8.
TEST(CameraFormatChoice, CurrentFrameRateNeedsAPositiveRate) {
    EXPECT_EQ(CameraFormatChoice::currentFrameRate(std::nullopt), std::nullopt);
    EXPECT_EQ(CameraFormatChoice::currentFrameRate(Fraction{0, 1}), std::nullopt);
    EXPECT_EQ(CameraFormatChoice::currentFrameRate(Fraction{30, 0}), std::nullopt);
    EXPECT_EQ(CameraFormatChoice::currentFrameRate(Fraction{-30, 1}), std::nullopt);
    EXPECT_EQ(CameraFormatChoice::currentFrameRate(Fraction{15, 2}), 8);
}

}  // namespace
}  // namespace quillaro
