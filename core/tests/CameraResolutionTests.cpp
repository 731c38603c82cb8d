/*
 * Covers the choices made before recording: which camera resolutions and frame rates are offered,
 * which one is used when the wanted one is missing, and what bitrate follows. Sensor formats are
 * filtered and sorted into resolutions, which are then framed and rotated into picker rows that
 * pair a sensor size with its output size. Frame rates are derived from the camera's ranges in a
 * similar way. Much of the checking is done with tables of input and expected output, including
 * empty and malformed input.
 */
#include <unordered_set>

#include <gtest/gtest.h>

#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/FrameRateChoice.h"
#include "quillaro/core/VideoBitrate.h"

namespace quillaro {
namespace {

using R = CameraResolution;

// Parsing works on the pieces between lower-case x characters: those that are not whole numbers
// are dropped, and exactly two numbers must remain. So "1920xabcx1080" is accepted, three numbers
// are refused, and a number too large for 64 bits is dropped like text, leaving 1 and 2 in the
// last row. Spaces make a piece unreadable, and a zero or negative side gives nothing.
TEST(CameraResolution, Identifiers) {
    EXPECT_EQ((R{1920, 1080}).id(), "1920x1080");
    EXPECT_EQ((R{1920, 1080}).title(), "1920 × 1080");
    const struct {
        const char* id;
        std::optional<R> expected;
    } cases[] = {
        {"1920x1080", R{1920, 1080}}, {"x1920x1080x", R{1920, 1080}}, {"1920xabcx1080", R{1920, 1080}},
        {"+1920x1080", R{1920, 1080}}, {"1920xx1080", R{1920, 1080}}, {"1920x1080x720", std::nullopt},
        {"1920X1080", std::nullopt},  {"1920 x 1080", std::nullopt},  {"0x1080", std::nullopt},
        {"-1920x1080", std::nullopt}, {"1920", std::nullopt},         {"", std::nullopt},
        {"1920x+-5x1080", R{1920, 1080}}, {"99999999999999999999x1x2", R{1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(R::fromId(c.id), c.expected) << c.id;
}

TEST(CameraResolution, JsonFormAndHash) {
    EXPECT_EQ(json::dump((R{3840, 2160}).toJson()), R"({"width":3840,"height":2160})");
    // Key order and unknown keys do not matter when reading, but both sides must be present as
    // whole numbers. The last bad value is one more than a signed 64-bit integer can hold.
    EXPECT_EQ(R::fromJson(json::parse(R"({"height":720,"width":1280,"fps":30})")), (R{1280, 720}));
    for (const char* bad : {R"({"width":1280})", R"({"width":1280,"height":"720"})", R"({"width":1280.5,"height":720})",
                            R"({"width":1280,"height":9223372036854775808})"}) {
        EXPECT_THROW(R::fromJson(json::parse(bad)), JsonError) << bad;
    }
    // Equal sizes must hash alike so that the repeat collapses, while swapped sides remain a
    // different resolution.
    const std::unordered_set<R> set{R{1920, 1080}, R{1080, 1920}, R{1920, 1080}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CameraResolution, FramedNeverExceedsTheResolution) {
    const struct {
        R in;
        CameraFraming framing;
        R out;
    } cases[] = {
        {{1920, 1080}, CameraFraming::landscape, {1920, 1080}}, {{1920, 1080}, CameraFraming::portrait, {608, 1080}},
        {{1280, 720}, CameraFraming::portrait, {406, 720}},     {{4032, 3024}, CameraFraming::landscape, {4032, 2268}},
        {{0, 1080}, CameraFraming::landscape, {0, 1080}},       {{1921, 1081}, CameraFraming::landscape, {1920, 1080}},
        {{1, 1}, CameraFraming::landscape, {1, 1}},             {{3, 3}, CameraFraming::portrait, {2, 2}},
        {{1081, 1921}, CameraFraming::portrait, {1080, 1920}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.in.framed(c.framing), c.out) << c.in.id();
    // Small sizes are swept completely because rounding to even matters most there. A side of 1 is
    // exempt from the even check, since it cannot be lowered to an even number without vanishing.
    for (std::int64_t w = 1; w <= 64; ++w) {
        for (std::int64_t h = 1; h <= 64; ++h) {
            for (auto framing : allCases<CameraFraming>()) {
                const R out = R{w, h}.framed(framing);
                EXPECT_LE(out.width, w);
                EXPECT_LE(out.height, h);
                if (w >= 2) {
                    EXPECT_EQ(out.width % 2, 0) << w << "x" << h;
                }
                if (h >= 2) {
                    EXPECT_EQ(out.height % 2, 0) << w << "x" << h;
                }
            }
        }
    }
}

TEST(ResolutionChoice, Offered) {
    // None of these formats is fast enough, yet the list must not end up empty, so all sizes are
    // offered, without repeats and largest first.
    const std::vector<CameraFormatOption> slow{{{640, 480}, 15}, {{1280, 720}, 10}, {{640, 480}, 5}};
    EXPECT_EQ(ResolutionChoice::offered(slow), (std::vector<R>{{1280, 720}, {640, 480}}));
    // Once some formats are fast enough the slow ones go: 3840x2160 at 15 is dropped, while
    // 640x480 at 24 stays. The size listed at both 30 and 60 appears once.
    const std::vector<CameraFormatOption> mixed{
        {{1280, 720}, 30}, {{1920, 1080}, 30}, {{3840, 2160}, 15}, {{1080, 1920}, 60}, {{1920, 1080}, 60}, {{640, 480}, 24}};
    EXPECT_EQ(ResolutionChoice::offered(mixed), (std::vector<R>{{1920, 1080}, {1080, 1920}, {1280, 720}, {640, 480}}));
    EXPECT_TRUE(ResolutionChoice::offered({}).empty());
}

TEST(ResolutionChoice, PickerRowsAndEntries) {
    // A quarter turn swaps the sensor's sides before framing, so 1920x1080 becomes 1080x1920 and
    // already fits portrait without a crop. The row's id still comes from the unrotated sensor
    // size.
    auto rows = ResolutionChoice::framed({{1920, 1080}}, CameraFraming::portrait, CameraRotation::quarter);
    EXPECT_EQ(rows, (std::vector<FramedResolution>{{{1920, 1080}, {1080, 1920}}}));
    EXPECT_EQ(rows[0].id(), "1920x1080");

    // Both sensors give the same 1920x1080 output, so only the first is kept as a row. Looking up
    // the dropped one still finds that row through its output size, which keeps a stored choice
    // selectable.
    rows = ResolutionChoice::framed({{1920, 1440}, {1920, 1080}}, CameraFraming::landscape, CameraRotation::none);
    EXPECT_EQ(rows, (std::vector<FramedResolution>{{{1920, 1440}, {1920, 1080}}}));
    EXPECT_EQ(ResolutionChoice::entry({1920, 1080}, rows, CameraFraming::landscape, CameraRotation::none), rows[0]);
    EXPECT_EQ(ResolutionChoice::entry({1920, 1440}, rows, CameraFraming::landscape, CameraRotation::none), rows[0]);
    EXPECT_FALSE(ResolutionChoice::entry({1280, 720}, rows, CameraFraming::landscape, CameraRotation::none));
    EXPECT_FALSE(ResolutionChoice::entry({1920, 1080}, {}, CameraFraming::landscape, CameraRotation::none));

    // A half turn leaves the sides as they are, so portrait still crops 1280 to 406.
    rows = ResolutionChoice::framed({{0, 720}, {1280, 720}}, CameraFraming::portrait, CameraRotation::half);
    EXPECT_EQ(rows, (std::vector<FramedResolution>{{{0, 720}, {0, 720}}, {{1280, 720}, {406, 720}}}));
    // The sensor match comes before the output match.
    rows = {{{1920, 1080}, {608, 1080}}, {{1280, 720}, {608, 1080}}};
    EXPECT_EQ(ResolutionChoice::entry({1280, 720}, rows, CameraFraming::portrait, CameraRotation::none), rows[1]);
}

// An offered size is taken as it is. Otherwise area decides: 2560x1440 has 3,686,400 pixels and
// goes to 1920x1080 with 2,073,600, not up to 3840x2160 with 8,294,400. A wish below every offer
// gets the smallest, no wish gets the largest, and an empty offer gives nothing.
TEST(ResolutionChoice, Chosen) {
    const std::vector<R> offered{{3840, 2160}, {1920, 1080}, {1280, 720}};
    EXPECT_EQ(ResolutionChoice::chosen(offered, R{2560, 1440}), (R{1920, 1080}));
    EXPECT_EQ(ResolutionChoice::chosen(offered, R{640, 480}), (R{1280, 720}));
    EXPECT_EQ(ResolutionChoice::chosen(offered, std::nullopt), (R{3840, 2160}));
    EXPECT_EQ(ResolutionChoice::chosen(offered, R{1280, 720}), (R{1280, 720}));
    EXPECT_EQ(ResolutionChoice::chosen(offered, R{1080, 1920}), (R{1920, 1080}));  // equal area, not offered
    EXPECT_FALSE(ResolutionChoice::chosen({}, R{1920, 1080}));
    EXPECT_FALSE(ResolutionChoice::chosen({}, std::nullopt));
}

// Each range contributes its rounded upper end plus the common rates 24, 25, 30, 50 and 60 that it
// covers, sorted downwards without repeats. Range ends are rounded too, so 24.4 still admits 24,
// and 29.97 shows as 30. From 90 to 120 only 120 is offered, as no common rate lies inside.
TEST(FrameRateChoice, Offered) {
    using V = std::vector<std::int64_t>;
    const struct {
        std::vector<FrameRateRange> ranges;
        V expected;
    } cases[] = {
        {{{1, 30}}, {30, 25, 24}},
        {{{29.97, 29.97}}, {30}},
        {{{23.976, 23.976}}, {24}},
        {{{1, 15}}, {15}},
        {{{1, 30}, {1, 60}}, {60, 50, 30, 25, 24}},
        {{}, {}},
        {{{29.5, 30.2}}, {30}},
        {{{24.4, 119.6}}, {120, 60, 50, 30, 25, 24}},
        {{{7.5, 7.5}, {90, 120}}, {120, 8}},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameRateChoice::offered(c.ranges), c.expected);
}

TEST(FrameRateChoice, Chosen) {
    // A wanted rate only has to lie within a range; 27 is used although it is not among the
    // offered rates.
    EXPECT_EQ(FrameRateChoice::chosen({{1, 30}}, 27), 27);
    EXPECT_EQ(FrameRateChoice::chosen({{1, 30}}, 50), 30);
    EXPECT_EQ(FrameRateChoice::chosen({{1, 30}}, std::nullopt), 30);
    EXPECT_EQ(FrameRateChoice::chosen({{50, 60}}, std::nullopt), 50);
    // Without a wish the rate nearest to the target of 30 wins. Here 25 and 35 are both 5 away,
    // and the tie goes to the higher one.
    EXPECT_EQ(FrameRateChoice::chosen({{24, 25}, {35, 35}}, std::nullopt), 35);
    EXPECT_EQ(FrameRateChoice::chosen({{1, 15}}, 24), 15);
    EXPECT_EQ(FrameRateChoice::chosen({{29.97, 29.97}}, std::nullopt), 30);
    EXPECT_EQ(FrameRateChoice::target, 30);
    EXPECT_FALSE(FrameRateChoice::chosen({}, 30));
}

// The rate is width * height * frames * 0.18, held between 8 and 40 million: 1920 * 1080 * 30 *
// 0.18 = 11,197,440, while 1280x720 at 30 gives 4,976,640 and is raised to 8 million. Fractional
// sides count in the product, and only the result becomes whole. The 1e300 row overflows to
// infinity, so the upper limit has to apply before the conversion to an integer.
TEST(VideoBitrate, ForSizeAndFrameRate) {
    const struct {
        double width, height;
        std::int64_t rate, bits;
    } cases[] = {
        {1280, 720, 30, 8'000'000},   {1920, 1080, 24, 8'957'952},   {1920, 1080, 30, 11'197'440},
        {1920, 1080, 60, 22'394'880}, {3840, 2160, 24, 35'831'808}, {3840, 2160, 30, 40'000'000},
        {0, 0, 30, 8'000'000},        {1e300, 1e300, 60, 40'000'000}, {1920.7, 1080, 30, 11'201'522},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VideoBitrate::forSize(Size{c.width, c.height}, c.rate), c.bits) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace quillaro
