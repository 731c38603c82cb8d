/*
 * Checks the catalogue of tools, how identifiers are resolved, and what the listing and reading
 * tools answer. Files, folders and symbolic links are laid out on disk first, then most checks go
 * through call() and compare whole answers, so key order and wording count. A few steps bypass
 * call() to use another root, to store versions directly or to format a fixed time.
 */
#include <cstdlib>

#include "ScriptToolsSupport.h"

namespace quillaro::testing {
namespace {

namespace fs = std::filesystem;

using ReadingTools = LibraryFixture;

TEST_F(ReadingTools, CatalogueOrder) {
    std::vector<std::string> names;
    for (const Tool& tool : tools().tools(false)) names.push_back(tool.name);
    // Without writing, just these six are offered. With writing they come first in the same order,
    // and the editing tools follow.
    const std::vector<std::string> reading = {"list_scripts", "list_folders", "list_versions",
                                              "read_script",  "list_chapters", "read_chapter"};
    EXPECT_EQ(names, reading);
    names.clear();
    for (const Tool& tool : tools().tools(true)) names.push_back(tool.name);
    std::vector<std::string> all = reading;
    for (const char* n : {"create_script", "create_folder", "rename", "save_version", "update_script",
                          "append_to_script", "add_chapter", "rename_chapter", "update_chapter", "move_chapter",
                          "remove_chapter"}) {
        all.emplace_back(n);
    }
    EXPECT_EQ(names, all);
    const std::vector<Tool> list = tools().tools(true);
    // Object keys come out sorted, but "required" is an array and keeps its own order, with "id"
    // first.
    EXPECT_EQ(list.back().schema.encoded(),
              R"({"properties":{"chapter":{"description":"Position of the chapter","type":"string"},)"
              R"("id":{"description":"Identifier of the script","type":"string"},)"
              R"("keep_text":{"description":"\"yes\" to keep the text, \"no\" to remove it as well","type":"string"}},)"
              R"("required":["id","chapter","keep_text"],"type":"object"})");
}

TEST_F(ReadingTools, IdentifiersStayInsideTheLibrary) {
    put("Notes.txt", "Notes");
    put("Talks/Intro.txt", "Intro");
    put("Talks/slides.md", "md");
    put("Loud.TXT", "upper");
    put(".hidden.txt", "hidden");
    // Lands beside the library root, not in it. The file really exists, so a refusal below cannot
    // be put down to a missing file.
    put("../outside/secret.txt", "secret");
    // Three links: a folder and a file that lead out of the library, and one that leads back in.
    // The last target is relative to Talks, so ../Notes.txt is the script in the root.
    fs::create_symlink(folder / "Quillaro" / "outside", root / "Talks" / "escape");
    fs::create_symlink(folder / "Quillaro" / "outside" / "secret.txt", root / "leak.txt");
    fs::create_symlink("../Notes.txt", root / "Talks" / "alias.txt");

    const std::string outsidePath = (folder / "Quillaro" / "outside" / "secret.txt").string();
    // The length is needed because the text has a NUL inside: 9 characters, the NUL and 5 more
    // make 15. Without it the string would end at "Notes.txt" and name a real script.
    const std::string withNul("Notes.txt\0/../x", 15);
    // Doubled slashes, "." parts and a trailing slash are tolerated. A ".." part is refused even
    // where it would lead back inside, as in Talks/../Notes.txt, and links are judged by where
    // they end. The suffix is case-sensitive, so Loud.TXT is not a script.
    const std::pair<std::string, Answer> cases[] = {
        {"Notes.txt", ok("Notes")},
        {"./Notes.txt", ok("Notes")},
        {"Talks//Intro.txt", ok("Intro")},
        {"Talks/./Intro.txt/", ok("Intro")},
        {".hidden.txt", ok("hidden")},
        {"Talks/alias.txt", ok("Notes")},  // a link that stays inside
        {outsidePath, error("\"" + outsidePath + "\" is not inside the library")},
        {"/Notes.txt", error(R"("/Notes.txt" is not inside the library)")},
        {"../outside/secret.txt", error(R"("../outside/secret.txt" is not inside the library)")},
        {"Talks/../Notes.txt", error(R"("Talks/../Notes.txt" is not inside the library)")},
        {"Talks/escape/secret.txt", error(R"("Talks/escape/secret.txt" is not inside the library)")},
        {"leak.txt", error(R"("leak.txt" is not inside the library)")},
        {withNul, error("\"" + withNul + "\" is not inside the library")},
        {"Talks", error(R"("Talks" is a folder, not a script)")},
        {".", error(R"("." is a folder, not a script)")},
        {"Talks/slides.md", error(R"("Talks/slides.md" is not a script)")},
        {"Loud.TXT", error(R"("Loud.TXT" is not a script)")},
        {"Gone.txt", error(R"(Nothing at "Gone.txt")")},
    };
    for (const auto& [id, expected] : cases) {
        EXPECT_EQ(call("read_script", {{"id", id}}), expected) << id;
    }
    EXPECT_EQ(call("read_script", {}), error(R"(Missing "id")"));
    // An empty identifier is reported as missing, not taken for the library root.
    EXPECT_EQ(call("read_script", {{"id", ""}}), error(R"(Missing "id")"));
    // Answers name items by the library's own identifiers.
    EXPECT_EQ(call("update_script", {{"id", "./Talks//Intro.txt"}, {"text", "New"}, {"note", "n"}}),
              ok(R"({"id":"Talks/Intro.txt","kind":"script","name":"Intro","words":1})"));
    // The trailing slash on the folder does not show up in the new identifier.
    EXPECT_EQ(call("create_script", {{"name", "Inner"}, {"folder", "Talks/"}}),
              ok(R"({"id":"Talks/Inner.txt","kind":"script","name":"Inner"})"));
}

// Identifiers must be worked out against the same form of the root as the item's path. If only one
// of the two had its links resolved, the identifier would no longer be the plain relative path.
TEST_F(ReadingTools, RootReachedThroughALinkKeepsItsIdentifiers) {
    put("Talks/Intro.txt", "Intro");
    fs::create_symlink(root, folder / "linked");
    const ScriptTools linked(ScriptLibrary(folder / "linked"), VersionStore(folder / ".versions"));
    EXPECT_EQ(linked.item("Talks/Intro.txt").id, "Talks/Intro.txt");
    EXPECT_EQ(linked.item("Talks").id, "Talks");
    // The empty identifier stands for the root itself at this level, unlike in a call to
    // read_script.
    EXPECT_EQ(linked.item("").id, "");
    // The server is built by hand because call() works on the direct root, not on the link.
    const Server server("quillaro", linked.tools(true));
    const std::string answer = server.callTool(JSON::Object{
        {"name", "update_script"},
        {"arguments", JSON::Object{{"id", "Talks/Intro.txt"}, {"text", "Changed"}, {"note", "n"}}}}).encoded();
    // The tool's own JSON travels as a string inside the result, hence the escaped quotes.
    EXPECT_EQ(answer, R"({"content":[{"text":"{\"id\":\"Talks/Intro.txt\",\"kind\":\"script\",\"name\":\"Intro\",)"
                      R"(\"words\":1}","type":"text"}],"isError":false})");
    // Read back through the real root, which shows that the edit made through the link reached the
    // same file.
    EXPECT_EQ(disk("Talks/Intro.txt"), "Changed");
}

TEST_F(ReadingTools, ListsTheTreeAndTheFolders) {
    EXPECT_EQ(call("list_scripts", {}), ok("[]"));
    EXPECT_EQ(call("list_folders", {}), ok("[]"));
    put("Talks/Intro.txt", "x");
    put("Notes.txt", "x");
    put("Talks/slides.md", "x");
    put(".hidden.txt", "x");
    // Creates the parents as well, giving three nested folders without any scripts; empty folders
    // are still listed.
    fs::create_directories(root / "A" / "A1" / "A1x");
    fs::create_directories(root / "B");
    // Folders come before scripts at each level, so Talks precedes Notes.txt. Hidden files and
    // other suffixes are left out, although a hidden script can be read by its identifier.
    EXPECT_EQ(call("list_scripts", {}),
              ok(R"([{"children":[{"children":[{"children":[],"id":"A/A1/A1x","kind":"folder","name":"A1x"}],)"
                 R"("id":"A/A1","kind":"folder","name":"A1"}],"id":"A","kind":"folder","name":"A"},)"
                 R"({"children":[],"id":"B","kind":"folder","name":"B"},)"
                 R"({"children":[{"id":"Talks/Intro.txt","kind":"script","name":"Intro"}],"id":"Talks","kind":"folder","name":"Talks"},)"
                 R"({"id":"Notes.txt","kind":"script","name":"Notes"}])"));
    // The same folders as a flat list, each parent directly ahead of its children.
    EXPECT_EQ(call("list_folders", {}),
              ok(R"([{"id":"A","name":"A"},{"id":"A/A1","name":"A1"},{"id":"A/A1/A1x","name":"A1x"},)"
                 R"({"id":"B","name":"B"},{"id":"Talks","name":"Talks"}])"));
    // A library folder that does not exist lists as empty instead of failing.
    fs::remove_all(root);
    EXPECT_EQ(call("list_scripts", {}), ok("[]"));
}

TEST_F(ReadingTools, ReadsTextAsItIsAndRefusesWhatIsNotUtf8) {
    put("Notes.txt", "Line one\r\n# Heading\n\ttabbed \xe2\x80\x94 done\n");
    // 0xff and 0xfe do not occur in UTF-8. The refusal names the script as Bad.txt even though it
    // was asked for as ./Bad.txt.
    put("Bad.txt", "bad \xff\xfe bytes");
    put("Empty.txt", "");
    EXPECT_EQ(call("read_script", {{"id", "Notes.txt"}}), ok("Line one\r\n# Heading\n\ttabbed \xe2\x80\x94 done\n"));
    EXPECT_EQ(call("read_script", {{"id", "Empty.txt"}}), ok(""));
    // Read as empty, the text would seem gone.
    EXPECT_EQ(call("read_script", {{"id", "./Bad.txt"}}),
              error(R"("Bad.txt" is not UTF-8 text, so Quillaro leaves it as it is)"));
}

TEST_F(ReadingTools, VersionsAreListedNewestFirstInUTC) {
    put("Notes.txt", "x");
    EXPECT_EQ(call("list_versions", {{"id", "Notes.txt"}}), ok("[]"));
    // The text is handed straight to the store, so the word counts below come from these strings
    // and not from the "x" on disk. Each tools() call builds a new store, so the versions have to
    // be found again from disk.
    tools().versions.snapshot("one two three", root / "Notes.txt", "first");
    tools().versions.snapshot("four", root / "Notes.txt", "Before — tightened the intro");
    const Answer listed = call("list_versions", {{"id", "Notes.txt"}});
    ASSERT_FALSE(listed.isError) << listed.text;
    const JSON entries = *JSON::decoded(listed.text);
    // Stops the test before the indexing below if an entry is missing.
    ASSERT_EQ(entries.items()->size(), 2u);
    EXPECT_EQ(*(*entries.items())[0]["name"]->string(), "Before — tightened the intro");
    EXPECT_EQ((*entries.items())[0]["words"]->number(), 1);
    EXPECT_EQ(*(*entries.items())[1]["name"]->string(), "first");
    EXPECT_EQ((*entries.items())[1]["words"]->number(), 3);
    EXPECT_EQ(listed.text.find("\"id\""), std::string::npos);

    // 14:05:09.750 UTC on 7 March 2025, whatever the local zone.
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    // Tokyo is nine hours ahead, so local time would read 23:05:09. The extra 750 milliseconds
    // must be cut off, not rounded up to :10.
    const Date date = std::chrono::system_clock::from_time_t(1741356309) + std::chrono::milliseconds(750);
    EXPECT_EQ(ScriptTools::savedText(date), "2025-03-07 14:05:09");
    ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace quillaro::testing
