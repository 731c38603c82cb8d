/*
 * Exercises the tools that change a script library: creating, renaming, saving versions, updating
 * and appending. The tests put files on disk, send a tool call by name with its arguments, and
 * compare the JSON or error text that comes back. They then look at the files and the version
 * labels, so that a right answer over a wrong disk state still fails. Steps within a test build on
 * one another, because names taken and versions kept by earlier calls shape later answers.
 */
#include "ScriptToolsSupport.h"

#include <algorithm>

namespace quillaro::testing {
namespace {

namespace fs = std::filesystem;

using WritingTools = LibraryFixture;

// A taken name gets the next free number. Names are compared without regard to case, and scripts
// and folders share one set of names, so reordering these calls changes the numbers expected.
TEST_F(WritingTools, CreatesScriptsAndFoldersUnderUniqueNames) {
    put("Talks/Intro.txt", "x");
    EXPECT_EQ(call("create_script", {{"name", "Intro"}, {"folder", "Talks"}}),
              ok(R"({"id":"Talks/Intro 2.txt","kind":"script","name":"Intro 2"})"));
    // Intro.txt and Intro 2.txt are both taken once case is ignored, so the first free number is
    // 3.
    EXPECT_EQ(call("create_script", {{"name", "intro"}, {"folder", "Talks"}}),
              ok(R"({"id":"Talks/intro 3.txt","kind":"script","name":"intro 3"})"));
    EXPECT_EQ(call("create_script", {{"name", "Pitch"}, {"folder", ""}, {"text", "Opening words here."}}),
              ok(R"({"id":"Pitch.txt","kind":"script","name":"Pitch"})"));
    EXPECT_EQ(disk("Pitch.txt"), "Opening words here.");
    EXPECT_TRUE(labels("Pitch.txt").empty());
    // Empty text is accepted here and gives an empty file, whereas update_script answers that
    // "text" is missing.
    EXPECT_EQ(call("create_script", {{"name", "Blank"}, {"text", ""}}),
              ok(R"({"id":"Blank.txt","kind":"script","name":"Blank"})"));
    EXPECT_EQ(disk("Blank.txt"), "");
    // Names cannot climb out: the library cleans them.
    EXPECT_EQ(call("create_script", {{"name", "../../Escape"}}),
              ok(R"({"id":"Escape.txt","kind":"script","name":"Escape"})"));
    // A name with nothing left once cleaned is "Untitled", made unique like any other.
    EXPECT_EQ(call("create_folder", {{"name", ".."}}), ok(R"({"id":"Untitled","kind":"folder","name":"Untitled"})"));
    // The explicit length keeps the NUL, at which a plain literal would end. Both bytes are
    // stripped, and the number is 2 because the folder made just above already holds Untitled.
    EXPECT_EQ(call("create_script", {{"name", std::string("\0\x1b", 2)}}),
              ok(R"({"id":"Untitled 2.txt","kind":"script","name":"Untitled 2"})"));
    EXPECT_EQ(call("create_script", {{"name", " / : "}}),
              ok(R"({"id":"Untitled 3.txt","kind":"script","name":"Untitled 3"})"));

    EXPECT_EQ(call("create_script", {{"name", "X"}, {"folder", "Pitch.txt"}}),
              error(R"("Pitch.txt" is a script, not a folder)"));
    EXPECT_EQ(call("create_script", {{"name", "X"}, {"folder", "Nowhere"}}), error(R"(Nothing at "Nowhere")"));
    EXPECT_EQ(call("create_script", {{"folder", "Talks"}}), error(R"(Missing "name")"));
    // A refused call must not fall back to creating the script in the root.
    EXPECT_FALSE(fs::exists(root / "X.txt"));

    EXPECT_EQ(call("create_folder", {{"name", "Drafts"}, {"folder", "Talks"}}),
              ok(R"({"id":"Talks/Drafts","kind":"folder","name":"Drafts"})"));
    // The folder goes in as ./Talks and comes back as Talks, so the id in the answer is the
    // normalised path.
    EXPECT_EQ(call("create_folder", {{"name", "drafts"}, {"folder", "./Talks"}}),
              ok(R"({"id":"Talks/drafts 2","kind":"folder","name":"drafts 2"})"));
    EXPECT_TRUE(fs::is_directory(root / "Talks" / "drafts 2"));
}

TEST_F(WritingTools, NamesLoseTheirControlCharactersBeforeAnyPathIsMade) {
    put("Notes.txt", "x");
    EXPECT_EQ(call("rename", {{"id", "Notes.txt"}, {"name", std::string("x\0y", 3)}}),
              ok(R"({"id":"xy.txt","kind":"script","name":"xy"})"));
    EXPECT_EQ(disk("xy.txt"), "x");
    // Six bytes: f, NUL, g, DEL and the two UTF-8 bytes of U+0085. A length of 5 would cut that
    // last character in half.
    EXPECT_EQ(call("create_folder", {{"name", std::string("f\0g\x7f\u0085", 6)}}),
              ok(R"({"id":"fg","kind":"folder","name":"fg"})"));
    EXPECT_EQ(call("create_script", {{"name", "a\tb\x01"}, {"folder", "fg"}}),
              ok(R"({"id":"fg/ab.txt","kind":"script","name":"ab"})"));
    EXPECT_EQ(call("rename", {{"id", "xy.txt"}, {"name", std::string("\0", 1)}}),
              ok(R"({"id":"Untitled.txt","kind":"script","name":"Untitled"})"));
    std::vector<std::string> names;
    // Walking the whole tree also catches stray items, such as one made under a name cut short at
    // the NUL. Iteration order is unspecified, hence the sort, which puts capitals before small
    // letters.
    for (const auto& e : fs::recursive_directory_iterator(root)) names.push_back(fs::relative(e.path(), root).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Untitled.txt", "fg", "fg/ab.txt"}));
}

TEST_F(WritingTools, RenamesItemsButNeverTheRoot) {
    put("Talks/Intro.txt", "x");
    put("Talks/Other.txt", "y");
    EXPECT_EQ(call("rename", {{"id", "Talks"}, {"name", "Keynotes"}}),
              ok(R"({"id":"Keynotes","kind":"folder","name":"Keynotes"})"));
    EXPECT_EQ(call("read_script", {{"id", "Keynotes/Intro.txt"}}), ok("x"));
    // An item does not collide with itself: renaming to the present name adds no number.
    EXPECT_EQ(call("rename", {{"id", "Keynotes/Intro.txt"}, {"name", "Intro"}}),
              ok(R"({"id":"Keynotes/Intro.txt","kind":"script","name":"Intro"})"));
    EXPECT_EQ(call("rename", {{"id", "Keynotes/Intro.txt"}, {"name", "other"}}),
              ok(R"({"id":"Keynotes/other 2.txt","kind":"script","name":"other 2"})"));
    // Three spellings that resolve to the root, the last by stepping back out of a real folder. A
    // check for "." alone would miss the others.
    for (const char* rootID : {".", "./", "Keynotes/.."}) {
        const Answer refused = call("rename", {{"id", rootID}, {"name", "Moved"}});
        EXPECT_TRUE(refused.isError) << rootID;
    }
    EXPECT_EQ(call("rename", {{"id", "."}, {"name", "Moved"}}),
              error(R"("." is the library itself, which cannot be renamed)"));
    EXPECT_TRUE(fs::is_directory(root));
    // Renaming the root would have moved it to a sibling in its parent folder, so that is where to
    // look.
    EXPECT_FALSE(fs::exists(root.parent_path() / "Moved"));
}

TEST_F(WritingTools, SaveVersionKeepsTheTextUnderTheNote) {
    put("Notes.txt", "Four words right here");
    put("Blank.txt", " \n\t\n");
    const Answer saved = call("save_version", {{"id", "./Notes.txt"}, {"note", "the long version"}});
    // Stops here on an error, since the next line dereferences the decoded answer.
    ASSERT_FALSE(saved.isError) << saved.text;
    const JSON answer = *JSON::decoded(saved.text);
    EXPECT_EQ(*answer["id"]->string(), "Notes.txt");
    EXPECT_EQ(*answer["name"]->string(), "the long version");
    EXPECT_EQ(answer["words"]->number(), 4);
    EXPECT_EQ(answer["saved"]->string()->size(), 19u);
    EXPECT_EQ(disk("Notes.txt"), "Four words right here");
    // Spaces, tabs and newlines count as empty, so no version is recorded for them.
    EXPECT_EQ(call("save_version", {{"id", "./Blank.txt"}, {"note", "n"}}),
              error(R"("Blank.txt" is empty, so there is nothing to keep)"));
    EXPECT_TRUE(labels("Blank.txt").empty());
    EXPECT_EQ(call("save_version", {{"id", "Notes.txt"}}), error(R"(Missing "note")"));
}

TEST_F(WritingTools, UpdateAndAppendKeepThePreviousTextFirst) {
    put("Notes.txt", "Old text");
    EXPECT_EQ(call("update_script", {{"id", "Notes.txt"}, {"text", "New text here"}, {"note", "tightened"}}),
              ok(R"({"id":"Notes.txt","kind":"script","name":"Notes","words":3})"));
    EXPECT_EQ(disk("Notes.txt"), "New text here");
    EXPECT_EQ(labels("Notes.txt"), std::vector<std::string>{"Before — tightened"});
    // Must be an ASSERT: calling front() on an empty list is undefined. The version's 2 words are
    // those of "Old text", while the answer above counted the 3 new ones.
    ASSERT_EQ(tools().versions.versions(root / "Notes.txt").size(), 1u);
    EXPECT_EQ(tools().versions.versions(root / "Notes.txt").front().words, 2);
    EXPECT_EQ(call("update_script", {{"id", "Notes.txt"}, {"text", ""}, {"note", "n"}}), error(R"(Missing "text")"));
    EXPECT_EQ(call("update_script", {{"id", "Notes.txt"}, {"text", "x"}}), error(R"(Missing "note")"));
    EXPECT_EQ(disk("Notes.txt"), "New text here");

    // The old text is blank, so there is nothing to keep and no label appears. The new text of
    // three spaces is accepted, although "" is refused above.
    put("Blank.txt", "\n \n");
    EXPECT_EQ(call("update_script", {{"id", "Blank.txt"}, {"text", "   "}, {"note", "n"}}),
              ok(R"({"id":"Blank.txt","kind":"script","name":"Blank","words":0})"));
    EXPECT_EQ(disk("Blank.txt"), "   ");
    EXPECT_TRUE(labels("Blank.txt").empty());

    // The join is topped up to one blank line: "Hello" gains two newlines, "Hello\n" one and
    // "Hello\n\n" none. An empty script gets no separator at all.
    const std::pair<std::string, std::string> appends[] = {
        {"Hello", "Hello\n\nWorld"}, {"Hello\n", "Hello\n\nWorld"}, {"Hello\n\n", "Hello\n\nWorld"}, {"", "World"}};
    for (const auto& [before, after] : appends) {
        put("Append.txt", before);
        EXPECT_EQ(call("append_to_script", {{"id", "Append.txt"}, {"text", "World"}, {"note", "added"}}),
                  ok(R"({"id":"Append.txt","kind":"script","name":"Append","words":)" +
                     std::to_string(before.empty() ? 1 : 2) + "}"))
            << before;
        EXPECT_EQ(disk("Append.txt"), after);
    }
    EXPECT_EQ(labels("Append.txt").size(), 3u);  // the empty text kept nothing
}

TEST_F(WritingTools, AFailingHistoryLeavesTheScriptUnwritten) {
    put("Notes.txt", "Old text");
    // A file where the history folder belongs: nothing can be kept there.
    std::ofstream(root.parent_path() / ".versions") << "in the way";
    const Answer failed = call("update_script", {{"id", "Notes.txt"}, {"text", "New"}, {"note", "n"}});
    EXPECT_TRUE(failed.isError);
    // Some message must be given, but its wording is left open.
    EXPECT_FALSE(failed.text.empty());
    EXPECT_EQ(disk("Notes.txt"), "Old text");
    EXPECT_TRUE(call("append_to_script", {{"id", "Notes.txt"}, {"text", "More"}, {"note", "n"}}).isError);
    EXPECT_EQ(disk("Notes.txt"), "Old text");
    // Renaming a chapter rewrites the script as well, so it too must stop when the old text can't
    // be kept.
    put("Chapters.txt", "# One\n\nText\n");
    EXPECT_TRUE(call("rename_chapter", {{"id", "Chapters.txt"}, {"chapter", "1"}, {"title", "T"}}).isError);
    EXPECT_EQ(disk("Chapters.txt"), "# One\n\nText\n");
}

}  // namespace
}  // namespace quillaro::testing
