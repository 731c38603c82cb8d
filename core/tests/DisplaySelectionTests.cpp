/*
 * Checks how a screen is picked from the connected ones and where windows go around it. Fixed
 * screen descriptions pass through pure functions: first the guess whether a screen looks like cue
 * hardware, then the choice built on that guess and on a remembered id, and last the placement of
 * the controller and of the reading view. Most checks are tables of input and expected result, so
 * a new rule usually means a new row.
 */
#include <gtest/gtest.h>

#include "quillaro/core/ControllerPlacement.h"
#include "quillaro/core/DisplaySelector.h"
#include "quillaro/core/ReadingPlacement.h"

namespace quillaro {
namespace {

// Screens as the platform lists them: id, name, frame size, built-in flag, vendor and model.
const DisplayTarget builtin{1, "Built-in Retina Display", 1512, 982, true, 0x610, 0xA050};
// Carries both a matching name and the same vendor and model as knownHardware, so a negative
// result can come from nothing but the built-in flag.
const DisplayTarget builtinNamedElgato{2, "Elgato built-in", 1512, 982, true, 0x2489, 0x3311};
const DisplayTarget plainA{3, "DELL U2720Q", 2560, 1440, false, 0x10AC, 0xA0C4};
// The name says nothing here, so the match must come from vendor and model together. wrongModel
// below has the same vendor and a model one higher, and must not match.
const DisplayTarget knownHardware{4, "Monitor", 1024, 600, false, 0x2489, 0x3311};
const DisplayTarget shoutedName{5, "ELGATO Prompter", 1024, 600, false, 0x1, 0x2};
const DisplayTarget prompterName{6, "Studio prompter", 1280, 800, false, 0x1, 0x3};
// "PROM." with its full stop counts as a match while "Prompt View" below does not, so a test for
// the bare prefix "prom" would be too wide.
const DisplayTarget promDot{7, "PROM. 7in", 800, 480, false, 0x1, 0x4};
const DisplayTarget prompt{8, "Prompt View", 1920, 1080, false, 0x1, 0x5};
const DisplayTarget wrongModel{9, "Panel", 1920, 1080, false, 0x2489, 0x3312};

TEST(DisplaySelector, LikelyCuelineHardware) {
    const struct {
        const DisplayTarget* target;
        bool likely;
    } cases[] = {
        {&builtin, false},      {&builtinNamedElgato, false}, {&plainA, false},  {&knownHardware, true},
        {&shoutedName, true},   {&prompterName, true},        {&promDot, true},  {&prompt, false},
        {&wrongModel, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplaySelector::isLikelyCueline(*c.target), c.likely) << c.target->name;
}

// The order of choice is a remembered screen that is connected, then the first likely one in list
// order, then the first that is not built in, then none. Built-in screens are returned when
// remembered, but not as a fallback.
TEST(DisplaySelector, Preferred) {
    const struct {
        std::vector<DisplayTarget> screens;
        std::optional<std::uint32_t> remembered;
        std::optional<DisplayTarget> expected;
    } cases[] = {
        {{builtin, plainA, knownHardware}, 1, builtin},          // a remembered built-in screen
        {{builtin, plainA, knownHardware}, 3, plainA},
        {{builtin, plainA, knownHardware}, 42, knownHardware},   // not connected: likely hardware wins
        {{builtin, plainA, knownHardware}, std::nullopt, knownHardware},
        {{builtin, plainA, promDot, knownHardware}, std::nullopt, promDot},  // the first likely one
        {{builtinNamedElgato, plainA}, std::nullopt, plainA},
        {{builtin, plainA}, std::nullopt, plainA},
        {{builtin, plainA, prompt}, std::nullopt, plainA},
        {{builtin}, std::nullopt, std::nullopt},
        {{builtin, builtinNamedElgato}, 7, std::nullopt},
        {{}, std::nullopt, std::nullopt},
        {{}, 1, std::nullopt},
    };
    // The row index labels a failure, as rows have no name of their own.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(DisplaySelector::preferred(cases[i].screens, cases[i].remembered), cases[i].expected) << i;
    }
}

// The working screen wins if it is connected and is not the cue screen. Otherwise the first other
// screen in list order is taken, so {2, 5, 4} with cue 2 gives 5 and not the lower id 4. With no
// other screen, even with an empty list, the cue screen itself is shared.
TEST(ControllerPlacement, StaysOffTheCueScreen) {
    const struct {
        std::uint32_t cue;
        std::optional<std::uint32_t> working;
        std::vector<std::uint32_t> screens;
        std::uint32_t screen;
        bool shared;
    } cases[] = {
        {2, 1, {1, 2}, 1, false},           {2, 2, {2, 3}, 3, false},  {2, 7, {2, 3}, 3, false},
        {2, std::nullopt, {2}, 2, true},    {2, std::nullopt, {}, 2, true}, {2, 3, {1, 2, 3}, 3, false},
        {2, std::nullopt, {2, 5, 4}, 5, false},
    };
    for (const auto& c : cases) {
        const ControllerPlacement p(c.cue, c.working, c.screens);
        EXPECT_EQ(p.screen, c.screen);
        EXPECT_EQ(p.sharesCuelineScreen, c.shared);
    }
}

TEST(ReadingPlacement, WindowOrCueDisplay) {
    EXPECT_TRUE(ReadingPlacement::inWindow(builtin));
    EXPECT_FALSE(ReadingPlacement::inWindow(plainA));
    EXPECT_TRUE(ReadingPlacement::inWindow(std::nullopt));

    // Changing the id alone keeps this an external screen, so the results below depend on whether
    // the second argument equals 5 and on the flag.
    DisplayTarget five = plainA;
    five.id = 5;
    EXPECT_FALSE(ReadingPlacement::opensCueline(five, 5, false));
    EXPECT_TRUE(ReadingPlacement::opensCueline(five, 3, false));
    EXPECT_TRUE(ReadingPlacement::opensCueline(five, std::nullopt, false));
    EXPECT_FALSE(ReadingPlacement::opensCueline(five, 3, true));
    EXPECT_FALSE(ReadingPlacement::opensCueline(std::nullopt, 3, false));
}

}  // namespace
}  // namespace quillaro
