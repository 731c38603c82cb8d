/*
 * Checks the camera picture settings: rotation, background, picture delay and how they combine in
 * one adjustment. Values are built directly or read from JSON, then compared whole, so equality
 * between settings is exercised along the way. The JSON checks compare the written text exactly,
 * which fixes member order and number format as well as content. Bad input has to raise JsonError,
 * while unknown extras and missing optional members are accepted.
 */
#include <gtest/gtest.h>

#include "quillaro/core/CameraAdjustment.h"
#include "quillaro/core/CameraResolution.h"

namespace quillaro {
namespace {

TEST(CameraRotation, CasesRawValuesAndReverses) {
    ASSERT_EQ(allCases<CameraRotation>().size(), 4u);
    // In the same order as allCases, because the loop pairs them by index.
    const std::int64_t degrees[] = {0, 90, 180, 270};
    for (std::size_t i = 0; i < 4; ++i) {
        const CameraRotation r = allCases<CameraRotation>()[i];
        EXPECT_EQ(rawValue(r), degrees[i]);
        EXPECT_EQ(fromRawValue<CameraRotation>(degrees[i]), r);
        EXPECT_EQ(title(r), std::to_string(degrees[i]) + "°");
        EXPECT_EQ(reversed(reversed(r)), r);
        EXPECT_EQ(turnsSideways(r), degrees[i] == 90 || degrees[i] == 270);
    }
    // The reverse completes the full turn, so 90 pairs with 270, while 180 and 0 are their own
    // reverses.
    EXPECT_EQ(reversed(CameraRotation::quarter), CameraRotation::threeQuarters);
    EXPECT_EQ(reversed(CameraRotation::half), CameraRotation::half);
    EXPECT_EQ(reversed(CameraRotation::none), CameraRotation::none);
    // Angles are not wrapped: 360 is not read as 0, nor -90 as 270.
    EXPECT_FALSE(fromRawValue<CameraRotation>(45));
    EXPECT_FALSE(fromRawValue<CameraRotation>(-90));
    EXPECT_FALSE(fromRawValue<CameraRotation>(360));

    const CameraResolution hd{1920, 1080};
    // A quarter turn either way swaps width and height; a half turn leaves them alone.
    EXPECT_EQ(applied(CameraRotation::quarter, hd), (CameraResolution{1080, 1920}));
    EXPECT_EQ(applied(CameraRotation::threeQuarters, hd), (CameraResolution{1080, 1920}));
    EXPECT_EQ(applied(CameraRotation::half, hd), hd);
    EXPECT_EQ(applied(CameraRotation::none, hd), hd);
}

TEST(CameraBackground, KindsTitlesAndCutout) {
    using K = CameraBackground::Kind;
    // One background of each kind, in the order of allCases<K>(). The loop below depends on that
    // order, and on Off being first as the one kind that needs no cutout.
    const CameraBackground all[] = {{CameraBackground::Off{}}, {CameraBackground::Blur{}},
                                    {CameraBackground::Colour{RGBA(1, 0, 0, 1)}}, {CameraBackground::Image{"/a.png"}}};
    const char* titles[] = {"Off", "Blur", "Colour", "Image"};
    const char* raws[] = {"off", "blur", "colour", "image"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].kind(), allCases<K>()[i]);
        EXPECT_EQ(all[i].title(), titles[i]);
        EXPECT_EQ(rawValue(all[i].kind()), raws[i]);
        EXPECT_EQ(fromRawValue<K>(raws[i]), all[i].kind());
        EXPECT_EQ(all[i].needsCutout(), i != 0);
    }
    EXPECT_FALSE(fromRawValue<K>("Off"));
    EXPECT_EQ(CameraBackground::defaultColour(), RGBA(0.13, 0.14, 0.16, 1));
    // Differs in alpha alone, so equality has to compare that component too.
    EXPECT_NE(all[2], (CameraBackground{CameraBackground::Colour{RGBA(1, 0, 0, 0.5)}}));
}

TEST(CameraBackground, Switching) {
    using K = CameraBackground::Kind;
    const CameraBackground off{CameraBackground::Off{}};
    const CameraBackground blur{CameraBackground::Blur{}};
    const CameraBackground colour{CameraBackground::Colour{RGBA(0, 1, 0, 1)}};
    const CameraBackground image{CameraBackground::Image{"/pictures/beach.jpg"}};
    // Switching to the kind already in use keeps its content, here the chosen green.
    EXPECT_EQ(colour.switched(K::colour), colour);
    // Coming from another kind there is no colour to keep, so the default one is used.
    EXPECT_EQ(blur.switched(K::colour), (CameraBackground{CameraBackground::Colour{CameraBackground::defaultColour()}}));
    EXPECT_EQ(image.switched(K::colour), (CameraBackground{CameraBackground::Colour{CameraBackground::defaultColour()}}));
    EXPECT_EQ(image.switched(K::image), image);
    // An image needs a path, which no other kind can supply, so the result is empty rather than an
    // image without a file.
    EXPECT_FALSE(off.switched(K::image));
    EXPECT_FALSE(colour.switched(K::image));
    EXPECT_EQ(image.switched(K::off), off);
    EXPECT_EQ(colour.switched(K::blur), blur);
}

TEST(CameraBackground, JsonForms) {
    // The form is an object with one key naming the kind, whose value holds the content. Each text
    // is used in both directions: it must be written exactly so and read back to the same value.
    // Colour components are written as doubles, hence 1.0.
    const struct {
        CameraBackground value;
        const char* json;
    } cases[] = {
        {{CameraBackground::Off{}}, R"({"off":{}})"},
        {{CameraBackground::Blur{}}, R"({"blur":{}})"},
        {{CameraBackground::Colour{RGBA(0.5, 0.25, 1, 1)}},
         R"({"colour":{"_0":{"red":0.5,"green":0.25,"blue":1.0,"alpha":1.0}}})"},
        {{CameraBackground::Image{"/home/me/Pictures/a \"b\".png"}}, R"({"image":{"path":"/home/me/Pictures/a \"b\".png"}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::dump(c.value.toJson()), c.json);
        EXPECT_EQ(CameraBackground::fromJson(json::parse(c.json)), c.value) << c.json;
    }
    // Unknown keys are ignored as long as one known key is present, and so are extra members
    // inside its value.
    EXPECT_EQ(CameraBackground::fromJson(json::parse(R"({"blur":{},"sparkle":{}})")), cases[1].value);
    EXPECT_EQ(CameraBackground::fromJson(json::parse(R"({"off":{"extra":1}})")), cases[0].value);
}

TEST(CameraBackground, ReadingFailures) {
    // Known keys are counted, so two of them fail, and so does an object whose single key is
    // unknown, since it counts as none.
    for (const char* bad : {R"({"blur":{},"image":{"path":"/a"}})", R"({})", R"({"sparkle":{}})"}) {
        // Written out by hand because EXPECT_THROW checks the type but not the message.
        // ADD_FAILURE is reached only if nothing was thrown.
        try {
            CameraBackground::fromJson(json::parse(bad));
            ADD_FAILURE() << bad;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << bad;
        }
    }
    // Wrong shapes: a known key with unsuitable or incomplete content, or a document that is no
    // object. The type of the error matters here, not its text.
    for (const char* bad : {R"({"off":true})", R"({"colour":{}})", R"({"colour":{"_0":{"red":1}}})",
                            R"({"image":{}})", R"({"image":{"path":3}})", R"("blur")", R"([])"}) {
        EXPECT_THROW(CameraBackground::fromJson(json::parse(bad)), JsonError) << bad;
    }
}

// The delay is held to 0 to 1000 on every way in tried here: construction, assignment, += and -=,
// and reading from JSON.
TEST(CameraAdjustment, PictureDelayIsClampedWhereverItEnters) {
    CameraAdjustment low{CameraRotation::none, -5, {}, false};
    EXPECT_EQ(low.pictureDelay, 0);
    CameraAdjustment high{CameraRotation::none, 1500, {}, false};
    EXPECT_EQ(high.pictureDelay, 1000);

    CameraAdjustment a;
    a.pictureDelay = 1500;
    EXPECT_EQ(a.pictureDelay, 1000);
    a.pictureDelay = -5;
    EXPECT_EQ(a.pictureDelay, 0);
    a.pictureDelay = 600;
    // 600 + 600 is 1200, held to 1000; taking away 1005 then gives -5, held to 0.
    a.pictureDelay += 600;
    EXPECT_EQ(a.pictureDelay, 1000);
    a.pictureDelay -= 1005;
    EXPECT_EQ(a.pictureDelay, 0);
    // Starting from 0, the sum is exactly INT64_MAX, which still fits before it is limited.
    a.pictureDelay += INT64_MAX;
    EXPECT_EQ(a.pictureDelay, 1000);
    // The first subtraction has to be limited to 0 before the second begins; the two amounts
    // together lie outside the 64-bit range.
    a.pictureDelay -= INT64_MAX;
    a.pictureDelay -= INT64_MAX;
    EXPECT_EQ(a.pictureDelay, 0);

    // The number is spliced in as text, so its spelling reaches the parser. "20.0" is accepted as
    // a whole number, while 1.5 is refused in the failure list further down.
    for (auto [text, expected] : {std::pair{"-5", 0}, {"1500", 1000}, {"340", 340}, {"20.0", 20}}) {
        const auto read = CameraAdjustment::fromJson(json::parse(std::string(R"({"rotation":0,"pictureDelay":)") + text + "}"));
        EXPECT_EQ(read.pictureDelay, expected) << text;
    }
    EXPECT_EQ(CameraAdjustment::delayStep, 10);
    EXPECT_EQ(CameraAdjustment::delayRangeLower, 0);
    EXPECT_EQ(CameraAdjustment::delayRangeUpper, 1000);
}

TEST(CameraAdjustment, FindsPerson) {
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas. A
    // person must be found if the background needs a cutout or the cutout is to be saved; either
    // is enough.
    EXPECT_FALSE((CameraAdjustment{CameraRotation::none, 0, {CameraBackground::Off{}}, false}.findsPerson()));
    EXPECT_TRUE((CameraAdjustment{CameraRotation::none, 0, {CameraBackground::Off{}}, true}.findsPerson()));
    EXPECT_TRUE((CameraAdjustment{CameraRotation::none, 0, {CameraBackground::Blur{}}, false}.findsPerson()));
}

TEST(CameraAdjustment, JsonFormRoundTrips) {
    const CameraAdjustment a{CameraRotation::threeQuarters, 120, {CameraBackground::Image{"/p.png"}}, true};
    const std::string text = json::dump(a.toJson());
    EXPECT_EQ(text, R"({"rotation":270,"pictureDelay":120,"background":{"image":{"path":"/p.png"}},"savesCutout":true})");
    EXPECT_EQ(CameraAdjustment::fromJson(json::parse(text)), a);
    // Members at their default values are written too, not left out.
    EXPECT_EQ(json::dump(CameraAdjustment{}.toJson()),
              R"({"rotation":0,"pictureDelay":0,"background":{"off":{}},"savesCutout":false})");
}

TEST(CameraAdjustment, OptionalMembersAndFailures) {
    const CameraAdjustment expected{CameraRotation::half, 30, {CameraBackground::Off{}}, false};
    // Background and savesCutout may be absent or null, and both mean Off and false. Rotation and
    // pictureDelay are required, as the list of failures shows.
    EXPECT_EQ(CameraAdjustment::fromJson(json::parse(R"({"rotation":180,"pictureDelay":30})")), expected);
    EXPECT_EQ(CameraAdjustment::fromJson(
                  json::parse(R"({"rotation":180,"pictureDelay":30,"background":null,"savesCutout":null})")),
              expected);
    // Each text has one thing wrong: an unknown angle, a missing required member, a fractional
    // delay, a value of the wrong type or a bad background. The last shows that errors from the
    // nested reader come through as JsonError too.
    for (const char* bad : {
             R"({"rotation":45,"pictureDelay":0})",
             R"({"pictureDelay":0})",
             R"({"rotation":90})",
             R"({"rotation":90,"pictureDelay":1.5})",
             R"({"rotation":"90","pictureDelay":0})",
             R"({"rotation":90,"pictureDelay":0,"background":{"blur":{},"off":{}}})",
             R"({"rotation":90,"pictureDelay":0,"background":{"off":false}})",
             R"({"rotation":90,"pictureDelay":0,"savesCutout":"yes"})",
         }) {
        EXPECT_THROW(CameraAdjustment::fromJson(json::parse(bad)), JsonError) << bad;
    }
}

}  // namespace
}  // namespace quillaro
