/*
 * Checks the chapter rail's row rules as plain calls that take values and return a value, with no
 * widget involved. Labels and start times are compared as exact strings. Hovering and dropping run
 * through case tables, where an empty optional means no row hovered or nothing to move.
 */
#include <gtest/gtest.h>

#include "quillaro/editor/ChapterRailRules.h"

namespace quillaro {
namespace {

using namespace ChapterRailRules;

// The index counts from zero and startsAt is in seconds, so index 1 with 75 reads as chapter 2 at
// 01:15.
ScriptChapter chapter(int index, std::string title, int startsAt) {
    ScriptChapter c;
    c.index = index;
    c.title = std::move(title);
    c.startsAt = startsAt;
    return c;
}

TEST(ChapterRailRules, ARowNamesItsChapterFromOneAndItsStartAsMinutesAndSeconds) {
    EXPECT_EQ(help(chapter(0, "Welcome", 0)), "Chapter 1: Welcome");
    EXPECT_EQ(help(chapter(1, "Intro", 30)), "Chapter 2: Intro");
    EXPECT_EQ(startTime(chapter(1, "Intro", 75)), "01:15");
    EXPECT_EQ(startTime(chapter(0, "Welcome", 0)), "00:00");
    EXPECT_EQ(startTime(chapter(4, "Close", 605)), "10:05");
}

// The hover is cleared only when the leaving row is the current one; otherwise a late leave from
// row 2 would wipe the hover row 3 has just taken.
TEST(ChapterRailRules, ALeaveClearsOnlyTheRowItLeaves) {
    // Enter and leave reports of neighbouring rows, in the order they may arrive.
    struct Case {
        const char* name;
        std::optional<int> current;
        int leaving;
        std::optional<int> after;
    } cases[] = {
        {"the row under the pointer is left", 2, 2, std::nullopt},
        {"the previous row's leave comes after the next row's enter", 3, 2, 3},
        {"a leave with nothing hovered", std::nullopt, 1, std::nullopt},
        {"row 0 is a row like any other", 0, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(afterLeaving(c.current, c.leaving), c.after) << c.name;
}

// The whole text must be one int with at most one sign: "3 " and "1.5" fail on what follows the
// digits, and 99999999999 exceeds a 32-bit int.
TEST(ChapterRailRules, ADropMovesTheChapterItsTextNamesOntoAnotherRow) {
    struct Case {
        std::optional<std::string> text;
        int target;
        std::optional<int> moved;
    } cases[] = {
        {"0", 2, 0},
        {"4", 0, 4},
        {"+1", 3, 1},
        {"-1", 2, -1},          // a number, though no chapter: taken, and the move changes nothing
        {"42", 1, 42},
        {"2", 2, std::nullopt},  // onto itself
        {std::nullopt, 1, std::nullopt},
        {"", 1, std::nullopt},
        {"Intro", 1, std::nullopt},
        {"3 ", 1, std::nullopt},
        {"1.5", 1, std::nullopt},
        {"+", 1, std::nullopt},
        {"+-3", 1, std::nullopt},
        {"99999999999", 1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(droppedChapter(c.text, c.target), c.moved) << c.text.value_or("(none)");
}

}  // namespace
}  // namespace quillaro
