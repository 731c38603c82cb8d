/*
 * Drives the chapter tools against real script files and checks three things after a call: the
 * answer, the text on disk and the labels of the versions kept. Chapter positions are text
 * arguments counted from 1, and successful edits answer with the new chapter list. Steps within a
 * test build on each other, since an edit changes the file and renumbers the chapters that later
 * calls address.
 */
#include "ScriptToolsSupport.h"

namespace quillaro::testing {
namespace {

using ChapterTools = LibraryFixture;

// Joins n copies with single spaces and no trailing one, so words(3) is "word word word" and the
// result can be compared directly with a trimmed chapter.
std::string words(int n, const char* word = "word") {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::string(i ? " " : "") + word;
    return text;
}

// Compared in full, so a change to the wording of this answer must be made here as well.
const std::string noChapters =
    "This script has no chapters. A chapter is a line starting with \"# \" and everything up to the next one. "
    "Scripts without such lines have no chapters.";

TEST_F(ChapterTools, ListsAndReadsChapters) {
    put("Plain.txt", "Just some words.");
    // Without chapters, listing succeeds with an empty array while reading one is refused with an
    // explanation.
    EXPECT_EQ(call("list_chapters", {{"id", "Plain.txt"}}), ok("[]"));
    EXPECT_EQ(call("read_chapter", {{"id", "Plain.txt"}, {"chapter", "1"}}), error(noChapters));

    // Text before the first heading belongs to no chapter but still delays the ones after it. The
    // times follow 150 words a minute: 150 words put Demo at 01:00, and 150 + 240 = 390 words put
    // Close at 2.6 minutes, which is 02:36.
    put("Talk.txt", words(150) + "\n\n# Demo\n\n" + words(240) + "\n\n# Close\n\n" + words(90) + "\n");
    EXPECT_EQ(call("list_chapters", {{"id", "Talk.txt"}}),
              ok(R"([{"chapter":1,"starts_at":"01:00","title":"Demo","words":240},)"
                 R"({"chapter":2,"starts_at":"02:36","title":"Close","words":90}])"));
    EXPECT_EQ(call("read_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}}), ok(words(90)));

    // Chapter B has spaces around its text to show that they are trimmed, and C has no text, which
    // reads as an empty success rather than an error.
    put("Three.txt", "# A\n\nalpha\n\n# B\n\n  beta  \n\n# C\n");
    // A plus sign and leading zeros are accepted, but spaces, fractions and words are not. A
    // refused position is quoted exactly as given, which is why " 2" leaves two spaces in its
    // message. The twenty-digit number must be refused like any other position out of range, not
    // wrap round to a valid one.
    const std::pair<std::string, Answer> positions[] = {
        {"2", ok("beta")},
        {"+2", ok("beta")},
        {"02", ok("beta")},
        {"3", ok("")},
        {"0", error("There is no chapter 0. This script has 3, numbered 1 to 3.")},
        {"4", error("There is no chapter 4. This script has 3, numbered 1 to 3.")},
        {"-1", error("There is no chapter -1. This script has 3, numbered 1 to 3.")},
        {"two", error("There is no chapter two. This script has 3, numbered 1 to 3.")},
        {"2.0", error("There is no chapter 2.0. This script has 3, numbered 1 to 3.")},
        {" 2", error("There is no chapter  2. This script has 3, numbered 1 to 3.")},
        {"+", error("There is no chapter +. This script has 3, numbered 1 to 3.")},
        {"99999999999999999999", error("There is no chapter 99999999999999999999. This script has 3, numbered 1 to 3.")},
    };
    for (const auto& [position, expected] : positions) {
        EXPECT_EQ(call("read_chapter", {{"id", "Three.txt"}, {"chapter", position}}), expected) << position;
    }
    put("One.txt", "# Only\n\ntext");
    EXPECT_EQ(call("read_chapter", {{"id", "One.txt"}, {"chapter", "2"}}),
              error("There is no chapter 2. This script has 1, numbered 1 to 1."));
    EXPECT_EQ(call("read_chapter", {{"id", "One.txt"}}), error(R"(Missing "chapter")"));
}

TEST_F(ChapterTools, AddsChapters) {
    put("Empty.txt", "");
    // An empty script has no text to account for, so "first_title" is not asked for.
    EXPECT_EQ(call("add_chapter", {{"id", "Empty.txt"}, {"title", "Intro"}}),
              ok(R"([{"chapter":1,"starts_at":"00:00","title":"Intro","words":0}])"));
    EXPECT_EQ(disk("Empty.txt"), "# Intro\n");
    // There was no earlier text worth keeping, so no version is made.
    EXPECT_TRUE(labels("Empty.txt").empty());

    // Text without a heading would end up outside the chapters once one is added after it, so the
    // call is refused until "first_title" names it.
    put("Plain.txt", "Old words here.\n");
    EXPECT_EQ(call("add_chapter", {{"id", "Plain.txt"}, {"title", "Next"}}),
              error("This script has no chapters yet. Give \"first_title\", a title for the text already there, so it "
                    "becomes chapter 1."));
    EXPECT_EQ(call("add_chapter", {{"id", "Plain.txt"}, {"title", "Next"}, {"first_title", "Opening"}, {"text", "New."}}),
              ok(R"([{"chapter":1,"starts_at":"00:00","title":"Opening","words":3},)"
                 R"({"chapter":2,"starts_at":"00:01","title":"Next","words":1}])"));
    EXPECT_EQ(disk("Plain.txt"), "# Opening\n\nOld words here.\n\n# Next\n\nNew.\n");
    // One label only: the refused call before this one kept nothing.
    EXPECT_EQ(labels("Plain.txt"), std::vector<std::string>{"Before — added chapter Next"});
    // Stops the test here if the list is empty, because front() needs an element.
    ASSERT_EQ(tools().versions.versions(root / "Plain.txt").size(), 1u);
    // Three words is the count of the old text, which shows that the version holds the script as
    // it was before the edit.
    EXPECT_EQ(tools().versions.versions(root / "Plain.txt").front().words, 3);

    // "before" inserts ahead of the named chapter and shifts the rest up by one; without it the
    // new chapter goes last. The position must already exist, so 4 is refused below while there
    // are only three chapters.
    EXPECT_EQ(call("add_chapter", {{"id", "Plain.txt"}, {"title", "First"}, {"before", "1"}}),
              ok(R"([{"chapter":1,"starts_at":"00:00","title":"First","words":0},)"
                 R"({"chapter":2,"starts_at":"00:00","title":"Opening","words":3},)"
                 R"({"chapter":3,"starts_at":"00:01","title":"Next","words":1}])"));
    EXPECT_EQ(call("add_chapter", {{"id", "Plain.txt"}, {"title", "X"}, {"before", "4"}}),
              error("There is no chapter 4. This script has 3, numbered 1 to 3."));
    EXPECT_EQ(call("add_chapter", {{"id", "Plain.txt"}}), error(R"(Missing "title")"));
}

TEST_F(ChapterTools, RenamesRewritesMovesAndRemoves) {
    // "Before." stands ahead of the first heading and has to stay there through the moves and
    // removals that follow.
    const std::string three = "Before.\n\n# One\n\nfirst text\n\n# Two\n\nsecond text\n\n# Three\n\nthird text\n";
    put("Talk.txt", three);

    // A title that is already the heading changes nothing and keeps nothing.
    const std::string unchanged = call("list_chapters", {{"id", "Talk.txt"}}).text;
    EXPECT_EQ(call("rename_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}, {"title", "Two"}}), ok(unchanged));
    // Moving a chapter to its own position is likewise no change, and an unknown target is refused
    // before anything is written.
    EXPECT_EQ(call("move_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}, {"to", "2"}}), ok(unchanged));
    EXPECT_EQ(call("move_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}, {"to", "5"}}),
              error("There is no chapter 5. This script has 3, numbered 1 to 3."));
    EXPECT_TRUE(labels("Talk.txt").empty());
    EXPECT_EQ(disk("Talk.txt"), three);

    EXPECT_FALSE(call("rename_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}, {"title", "Middle"}}).isError);
    // The spaces around the new text are dropped before it is written, as the comparison with the
    // disk shows.
    EXPECT_FALSE(call("update_chapter", {{"id", "Talk.txt"}, {"chapter", "1"}, {"text", "  new first  "}}).isError);
    // An empty argument counts as missing, so this tool cannot be used to clear a chapter.
    EXPECT_EQ(call("update_chapter", {{"id", "Talk.txt"}, {"chapter", "1"}, {"text", ""}}), error(R"(Missing "text")"));
    EXPECT_EQ(disk("Talk.txt"), "Before.\n\n# One\n\nnew first\n\n# Middle\n\nsecond text\n\n# Three\n\nthird text\n");
    // Chapter 3 becomes 1 and the others move down one place. Two words per chapter plus the one
    // in "Before." give 3 and 5 words ahead of chapters 2 and 3, or 1.2 and 2 seconds, shown as
    // whole seconds.
    EXPECT_EQ(call("move_chapter", {{"id", "Talk.txt"}, {"chapter", "3"}, {"to", "1"}}),
              ok(R"([{"chapter":1,"starts_at":"00:00","title":"Three","words":2},)"
                 R"({"chapter":2,"starts_at":"00:01","title":"One","words":2},)"
                 R"({"chapter":3,"starts_at":"00:02","title":"Middle","words":2}])"));
    EXPECT_EQ(disk("Talk.txt"), "Before.\n\n# Three\n\nthird text\n\n# One\n\nnew first\n\n# Middle\n\nsecond text\n");
    ASSERT_FALSE(labels("Talk.txt").empty());
    EXPECT_EQ(labels("Talk.txt").front(), "Before — moved chapter 3 to 1");

    // Case does not matter in "keep_text", but surrounding spaces do: " yes" is refused while
    // "YES" and "No" work.
    EXPECT_EQ(call("remove_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}, {"keep_text", " yes"}}),
              error(R"("keep_text" is "yes" or "no")"));
    // Only the heading goes. The two words of One join the chapter before it, which grows from 2
    // to 4 words, and Middle becomes chapter 2.
    EXPECT_EQ(call("remove_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}, {"keep_text", "YES"}}),
              ok(R"([{"chapter":1,"starts_at":"00:00","title":"Three","words":4},)"
                 R"({"chapter":2,"starts_at":"00:02","title":"Middle","words":2}])"));
    // Position 2 now means Middle, and "No" takes its text away along with the heading.
    EXPECT_EQ(call("remove_chapter", {{"id", "Talk.txt"}, {"chapter", "2"}, {"keep_text", "No"}}),
              ok(R"([{"chapter":1,"starts_at":"00:00","title":"Three","words":4}])"));
    EXPECT_EQ(disk("Talk.txt").find("second text"), std::string::npos);
    // Five successful changes leave five versions, newest first; refused calls and changes without
    // effect add none. The two removals share a label because each names the position at the time
    // of its call.
    EXPECT_EQ(labels("Talk.txt"),
              (std::vector<std::string>{"Before — removed chapter 2", "Before — removed chapter 2",
                                        "Before — moved chapter 3 to 1", "Before — rewrote chapter 1",
                                        "Before — renamed chapter 2"}));
}

// A script of line breaks alone is treated like an empty one: no "first_title" is needed and no
// version is kept, yet the new chapter reaches the disk and the blank lines are gone.
TEST_F(ChapterTools, ABlankScriptKeepsNoVersionButIsWritten) {
    put("Blank.txt", "\n\n");
    EXPECT_FALSE(call("add_chapter", {{"id", "Blank.txt"}, {"title", "Start"}, {"text", "Go."}}).isError);
    EXPECT_EQ(disk("Blank.txt"), "# Start\n\nGo.\n");
    EXPECT_TRUE(labels("Blank.txt").empty());
}

}  // namespace
}  // namespace quillaro::testing
