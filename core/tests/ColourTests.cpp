/*
 * Puts colours through their hex and JSON forms, checks the contrast arithmetic and the eye-line
 * colour that rests on it, then runs the operations on lists of colour presets. The preset tests
 * share one fixture of fixed colours and ids. The library functions hand back a list as their
 * result, so a test compares that result with the list it passed in. The last test joins both
 * halves: a preset must still be found after its colours have been through hex text and the list
 * through JSON.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "quillaro/core/ColourPreset.h"
#include "quillaro/core/EyeLineColour.h"
#include "quillaro/core/RGBA.h"

namespace quillaro {
namespace {

TEST(RGBA, HexTextsThatReadAndThatDoNot) {
    // The hex pairs 1A, 2B and 3C are 26, 43 and 60. The comparisons below are exact, so the
    // reader must arrive at the same doubles as these divisions by 255.
    const RGBA expected(26 / 255.0, 43 / 255.0, 60 / 255.0, 1);
    EXPECT_EQ(RGBA::fromHex("#1A2B3C"), expected);
    EXPECT_EQ(RGBA::fromHex("1a2b3c"), expected);
    // Six digits mean an opaque colour, and writing gives eight upper-case digits whichever form
    // was read.
    EXPECT_EQ(RGBA::fromHex("#1A2B3C")->hex(), "#1A2B3CFF");
    EXPECT_EQ(RGBA::fromHex("#1A2B3C80")->alpha, 128 / 255.0);
    // Wrong lengths, a second hash, outer spaces and a non-hex letter all fail. The full-width
    // digit takes three bytes, so that text is eight bytes long and a length check alone would let
    // it through. Its literal is split because the \x91 escape would otherwise swallow the hex
    // letters after it.
    for (const char* bad : {"#FFF", "#1A2B3C8", "##1A2B3C", " #1A2B3C", "#1A2B3C ", "#1A2B3G", "",
                            "#", "\xEF\xBC\x91" "A2B3C"}) {  // the last starts with a full-width 1
        EXPECT_FALSE(RGBA::fromHex(bad).has_value()) << bad;
    }
}

TEST(RGBA, HexRoundsHalvesUpAndClampsWhatOnlyJsonCanHold) {
    // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(RGBA(0.5, 0.5, 0.5, 1).hex(), "#808080FF");
    // The two small values fall on either side of a half: 0.0019 * 255 is about 0.48 and gives 00,
    // while 0.002 * 255 is 0.51 and gives 01.
    EXPECT_EQ(RGBA(0, 1, 0.0019, 0.002).hex(), "#00FF0001");
    // Reading JSON bypasses the clamping of the constructor, so the limits have to be applied
    // again when hex is written: -0.5 gives 00, 2 gives FF, and 0.25 * 255 = 63.75 gives 40.
    RGBA odd = RGBA::fromJson(json::parse(R"({"red":-0.5,"green":2,"blue":0.25,"alpha":1})"));
    EXPECT_EQ(odd.red, -0.5);  // the reader keeps stored numbers
    EXPECT_EQ(odd.hex(), "#00FF40FF");
    // Every byte reads back as itself.
    for (int b = 0; b < 256; ++b) {
        const RGBA c(b / 255.0, b / 255.0, b / 255.0, b / 255.0);
        EXPECT_EQ(RGBA::fromHex(c.hex()), c) << b;
    }
}

TEST(RGBA, InitialiserClamps) {
    const RGBA c(-0.2, 1.4, 0.3, 2);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 1);
    EXPECT_EQ(c.blue, 0.3);
    EXPECT_EQ(c.alpha, 1);
    // Every comparison with NaN is false, so a plain clamp could let it through; it has to come
    // out as 0.
    EXPECT_EQ(RGBA(NAN, 0, 0, 1).red, 0);
}

TEST(RGBA, JsonFormRoundTripsAndRequiresEveryComponent) {
    const RGBA grey(0.5, 0.5, 0.5, 1);
    // The text is compared whole, which fixes the order of the keys and the form 1.0 for a whole
    // number.
    EXPECT_EQ(json::dump(grey.toJson()), R"({"red":0.5,"green":0.5,"blue":0.5,"alpha":1.0})");
    // These values have no short decimal form, so equality after the round trip needs enough
    // digits written to restore the same double.
    const RGBA odd(0.1234567891234, 1.0 / 3, 0.7, 0.05);
    EXPECT_EQ(RGBA::fromJson(json::parse(json::dump(odd.toJson()))), odd);
    // A missing alpha, an alpha given as text and a bare array are all refused; no component gets
    // a default.
    for (const char* bad : {R"({"red":1,"green":1,"blue":1})", R"({"red":1,"green":1,"blue":1,"alpha":"1"})",
                            R"([1,1,1,1])"}) {
        EXPECT_THROW(RGBA::fromJson(json::parse(bad)), JsonError) << bad;
    }
}

TEST(RGBA, LuminanceAndContrast) {
    EXPECT_DOUBLE_EQ(RGBA(1, 1, 1, 1).luminance(), 1.0);
    // Alpha plays no part in luminance.
    EXPECT_EQ(RGBA(0, 0, 0, 0.3).luminance(), 0.0);
    // Contrast is (lighter + 0.05) / (darker + 0.05), here 1.05 / 0.05 = 21, and swapping the two
    // colours must not change it.
    EXPECT_DOUBLE_EQ(RGBA(1, 1, 1, 1).contrast(RGBA(0, 0, 0, 1)), 21.0);
    EXPECT_DOUBLE_EQ(RGBA(0, 0, 0, 1).contrast(RGBA(1, 1, 1, 1)), 21.0);
    // 0.03928 is the last value on the linear part of the sRGB curve, so it is divided by 12.92
    // instead of going through the power formula.
    EXPECT_DOUBLE_EQ(RGBA(0.03928, 0, 0, 1).luminance(), 0.2126 * 0.03928 / 12.92);
}

TEST(EyeLineColour, KeepsAReadableCandidateElseWhiteOrBlack) {
    const RGBA white(1, 1, 1, 1), black(0, 0, 0, 1);
    const RGBA paleYellow(1, 1, 0.8, 0.5);
    // Guards the next check: if this yellow reached a contrast of 3 with white, it would be kept
    // and the fallback would not be tested.
    ASSERT_LT(paleYellow.contrast(white), 3);
    EXPECT_EQ(EyeLineColour::automatic(white, paleYellow), black);
    EXPECT_EQ(EyeLineColour::automatic(black, RGBA(0.2, 0.2, 0.2, 1)), white);
    // Red on black has a contrast of (0.2126 + 0.05) / 0.05, about 5.25, so it is kept although
    // its alpha is only 0.4.
    const RGBA red(1, 0, 0, 0.4);
    EXPECT_EQ(EyeLineColour::automatic(black, red), red);  // alpha kept

    // The smallest grey whose contrast with black reaches 3 is kept; the one just below is not.
    double low = 0, high = 1;
    // Bisection: low stays below a contrast of 3 and high stays at or above it. It ends when no
    // double lies between them, so the two checks after it pin the limit as "at least 3" to the
    // last bit.
    while (std::nextafter(low, 1.0) < high) {
        const double mid = low + (high - low) / 2;
        (RGBA(mid, mid, mid, 1).contrast(black) >= 3.0 ? high : low) = mid;
    }
    const RGBA atThree(high, high, high, 1);
    EXPECT_EQ(EyeLineColour::automatic(black, atThree), atThree);
    EXPECT_EQ(EyeLineColour::automatic(black, RGBA(low, low, low, 1)), white);
}

class ColourPresets : public ::testing::Test {
protected:
    const RGBA text{1, 1, 1, 1};
    const RGBA highlight{1, 0.8, 0, 1};
    // The ids differ only in their last digit. Parsing yields an optional, which is dereferenced
    // at once because these texts are known to be valid.
    const Uuid a = *Uuid::parse("00000000-0000-0000-0000-00000000000A");
    const Uuid b = *Uuid::parse("00000000-0000-0000-0000-00000000000B");
    const Uuid c = *Uuid::parse("00000000-0000-0000-0000-00000000000C");

    ColourPreset preset(const Uuid& id, std::string name, std::optional<RGBA> marker = std::nullopt) const {
        return ColourPreset{id, std::move(name), text, highlight, marker};
    }
    // Adds a preset and returns the name it was given. Use it only with names that lead to an
    // addition: a blank name leaves the list as it was, so the last entry would not be the new
    // one.
    std::string added(const std::string& name, const std::vector<ColourPreset>& list) const {
        const auto out = ColourPresetLibrary::adding(name, text, highlight, std::nullopt, list, c);
        EXPECT_EQ(out.size(), list.size() + 1);
        return out.back().name;
    }
};

TEST_F(ColourPresets, JsonFormLeavesOutAnAbsentMarker) {
    const ColourPreset plain = preset(a, "Stage");
    // This local text hides the fixture's colour of the same name for the rest of the test.
    const std::string text = json::dump(plain.toJson());
    EXPECT_EQ(text.find("marker"), std::string::npos);
    EXPECT_NE(text.find(R"("id":"00000000-0000-0000-0000-00000000000A")"), std::string::npos);
    EXPECT_EQ(ColourPreset::fromJson(json::parse(text)), plain);

    const ColourPreset marked = preset(b, "Marked", RGBA(0.2, 0.3, 0.4, 1));
    EXPECT_EQ(ColourPreset::fromJson(json::parse(json::dump(marked.toJson()))), marked);

    // An explicit null reads the same as a missing marker.
    Json withNull = plain.toJson();
    withNull["marker"] = nullptr;
    EXPECT_EQ(ColourPreset::fromJson(withNull), plain);
    // Ids are compared as parsed values, so the case of their hex digits does not matter.
    Json lowerCaseId = plain.toJson();
    lowerCaseId["id"] = "00000000-0000-0000-0000-00000000000a";
    EXPECT_EQ(ColourPreset::fromJson(lowerCaseId), plain);
    for (const char* key : {"id", "name", "text", "highlight"}) {
        Json missing = plain.toJson();
        missing.erase(key);
        EXPECT_THROW(ColourPreset::fromJson(missing), JsonError) << key;
    }
    Json badId = plain.toJson();
    badId["id"] = "not a uuid";
    EXPECT_THROW(ColourPreset::fromJson(badId), JsonError);
}

TEST_F(ColourPresets, AddingTidiesAndNumbersTheName) {
    // Runs of whitespace become one space and the ends are trimmed before the name is compared,
    // which is why this one clashes and gets a number.
    EXPECT_EQ(added("  Stage \t  blue \n", {preset(a, "Stage blue")}), "Stage blue 2");
    EXPECT_EQ(added("Stage blue", {preset(a, "Stage blue"), preset(b, "Stage blue 2")}), "Stage blue 3");
    // The no-break space becomes a plain one. The comparison is case-sensitive, so "stage blue"
    // does not clash and no number is added.
    EXPECT_EQ(added("Stage\u00A0blue", {preset(a, "stage blue")}), "Stage blue");

    const std::vector<ColourPreset> list{preset(a, "One")};
    EXPECT_EQ(ColourPresetLibrary::adding(" \n\t\u2028 ", text, highlight, std::nullopt, list, c), list);

    const std::string fifty(50, 'x');
    EXPECT_EQ(added(fifty, {}), std::string(40, 'x'));
    // The name is cut to 40 characters first and numbered afterwards, so a numbered name may be
    // longer than the limit, here 42.
    EXPECT_EQ(added(fifty, {preset(a, std::string(40, 'x'))}), std::string(40, 'x') + " 2");
    // The limit counts characters: each flag is one character of eight bytes.
    std::string flags;
    // Each flag is two code points of four bytes each, so a limit counted in bytes or code points
    // would keep fewer than 40 flags.
    for (int i = 0; i < 45; ++i) flags += "\U0001F1E9\U0001F1EA";
    EXPECT_EQ(added(flags, {}), flags.substr(0, 40 * 8));
    // A cut that ends in a space keeps it.
    EXPECT_EQ(added(std::string(39, 'a') + " bcd", {}), std::string(39, 'a') + " ");
}

TEST_F(ColourPresets, AddingKeepsTheListAndAppends) {
    const std::vector<ColourPreset> list{preset(a, "One"), preset(b, "Two")};
    const RGBA marker(0, 0, 1, 1);
    const auto out = ColourPresetLibrary::adding("Three", text, highlight, marker, list, a);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], list[0]);
    EXPECT_EQ(out[1], list[1]);
    EXPECT_EQ(out[2], (ColourPreset{a, "Three", text, highlight, marker}));  // the id is not checked
}

TEST_F(ColourPresets, RenamingAndRemoving) {
    const std::vector<ColourPreset> list{preset(a, "Warm"), preset(b, "Cool"), preset(c, "Warm")};
    // The renamed preset's own name does not count as taken, but the same name on another preset
    // does.
    EXPECT_EQ(ColourPresetLibrary::renaming(a, "Warm", list)[0].name, "Warm 2");  // the third holds Warm
    EXPECT_EQ(ColourPresetLibrary::renaming(b, " Cool ", list)[1].name, "Cool");
    const auto renamed = ColourPresetLibrary::renaming(a, "Cool", list);
    EXPECT_EQ(renamed[0], (ColourPreset{a, "Cool 2", text, highlight, std::nullopt}));
    EXPECT_EQ(renamed[1], list[1]);
    const Uuid stranger = *Uuid::parse("00000000-0000-0000-0000-0000000000FF");
    EXPECT_EQ(ColourPresetLibrary::renaming(stranger, "New", list), list);
    EXPECT_EQ(ColourPresetLibrary::renaming(a, "  ", list), list);
    EXPECT_TRUE(ColourPresetLibrary::renaming(a, "x", {}).empty());

    EXPECT_EQ(ColourPresetLibrary::removing(stranger, list), list);
    // Ids may repeat in a list, and removing takes out every preset with the given id, not just
    // the first.
    const std::vector<ColourPreset> twice{preset(a, "1"), preset(b, "2"), preset(a, "3")};
    EXPECT_EQ(ColourPresetLibrary::removing(a, twice), std::vector<ColourPreset>{preset(b, "2")});
}

TEST_F(ColourPresets, MatchingNeedsTextAndHighlightAndTheSameMarker) {
    const RGBA marker(0, 0.5, 1, 1);
    const std::vector<ColourPreset> list{preset(a, "Plain"), preset(b, "Marked", marker), preset(c, "Again", marker)};
    EXPECT_FALSE(ColourPresetLibrary::matching(std::nullopt, highlight, marker, list));
    // Without a highlight nothing matches, even though text and marker agree with the first
    // preset.
    EXPECT_FALSE(ColourPresetLibrary::matching(text, std::nullopt, std::nullopt, list));
    EXPECT_EQ(ColourPresetLibrary::matching(text, highlight, std::nullopt, list)->id, a);
    EXPECT_EQ(ColourPresetLibrary::matching(text, highlight, marker, list)->id, b);  // the earlier of two
    EXPECT_FALSE(ColourPresetLibrary::matching(text, highlight, RGBA(1, 0, 0, 1), list));
    EXPECT_FALSE(ColourPresetLibrary::matching(highlight, text, std::nullopt, list));
}

// Cue-display colours are kept in settings as hex text, presets as JSON numbers. A preset saved
// from colours that are not on the 8-bit grid must still be found once the colours in use have
// been read back from their hex text, and after the preset list itself was saved and reloaded.
TEST_F(ColourPresets, PresetOfOffGridColoursMatchesAfterSaveAndReload) {
    // Red is 31.48 on the 0 to 255 scale, so its hex text reads back as 31 / 255, a different
    // double. Matching therefore has to treat colours that round to the same bytes as equal.
    const RGBA pickedText(0.123456789, 0.5, 1.0 / 3, 1);
    const RGBA pickedHighlight(0.9876, 0.00049, 0.7, 0.999);
    const RGBA pickedMarker(0.3, 0.6, 0.9, 0.3333);
    const auto saved = ColourPresetLibrary::adding("Picked", pickedText, pickedHighlight, pickedMarker, {}, a);

    Json stored = Json::array();
    for (const auto& p : saved) stored.push_back(p.toJson());
    std::vector<ColourPreset> reloaded;
    for (const auto& item : json::parse(json::dump(stored))) reloaded.push_back(ColourPreset::fromJson(item));
    ASSERT_EQ(reloaded, saved);

    const auto fromSettings = [](const RGBA& c) { return *RGBA::fromHex(c.hex()); };
    // Makes sure the sample really is off the grid; otherwise the checks below would pass with
    // exact comparison too.
    ASSERT_NE(fromSettings(pickedText), pickedText);
    // The cast gives both pointers the same const type, which the initialiser list needs because
    // saved is const and reloaded is not.
    for (const std::vector<ColourPreset>* list : {&saved, static_cast<const std::vector<ColourPreset>*>(&reloaded)}) {
        EXPECT_EQ(ColourPresetLibrary::matching(pickedText, pickedHighlight, pickedMarker, *list)->id, a);
        EXPECT_EQ(ColourPresetLibrary::matching(fromSettings(pickedText), fromSettings(pickedHighlight),
                                                fromSettings(pickedMarker), *list)->id,
                  a);
    }
    // A colour one step away on the grid is another colour.
    EXPECT_FALSE(ColourPresetLibrary::matching(RGBA(pickedText.red + 1 / 255.0, 0.5, 1.0 / 3, 1), pickedHighlight,
                                               pickedMarker, reloaded));
}

}  // namespace
}  // namespace quillaro
