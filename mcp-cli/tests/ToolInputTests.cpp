// What the script tools make of input a first try runs into, through the program's real pipes:
// a script that is not UTF-8, positions sent as JSON numbers, values of the wrong kind, and
// chapter titles holding a line break.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "McpProcess.h"
#include "quillaro/platform/Files.h"

namespace quillaro::testing {
namespace {

namespace fs = std::filesystem;

// A file that can't be read gives an empty text, which fails a comparison with the non-empty text
// a test expects.
std::string fileText(const fs::path& path) { return files::read(path).value_or(""); }

// GoogleTest builds a new fixture for each test, so no home is shared between tests. The switches
// and the scripts folder are in place before the body runs; each body then puts its scripts and
// starts its server after that.
struct ToolInput : ::testing::Test {
    const McpHome home = freshHome();
    void SetUp() override {
        home.share(true, true);
        fs::create_directories(home.scripts());
    }
    // The id is the file's name inside the scripts folder, the same value the tools take as "id".
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before a server reads it.
    void put(const std::string& id, const std::string& text) const {
        std::ofstream(home.scripts() / id, std::ios::binary) << text;
    }
};

TEST_F(ToolInput, AScriptThatIsNotUtf8IsAnErrorAndNeverReplaced) {
    // The byte E9 is an accented e in Latin-1. In UTF-8 it would have to be followed by two
    // continuation bytes, but here a line feed or a space follows, so the text is invalid.
    const std::string latin1 = "# Caf\xe9\n\nCaf\xe9 au lait.\n";
    put("Cafe.txt", latin1);
    McpProcess mcp(home.folder);
    const std::string told = R"("Cafe.txt" is not UTF-8 text, so Quillaro leaves it as it is)";
    struct Case {
        std::string tool;
        JSON::Object arguments;
    };
    // Tools that only read and tools that change the script must give the same refusal, even
    // update_script, which brings a whole new text of its own.
    const Case cases[] = {
        {"read_script", {}},
        {"list_chapters", {}},
        {"read_chapter", {{"chapter", "1"}}},
        {"save_version", {{"note", "keep"}}},
        {"update_script", {{"text", "Replaced."}, {"note", "n"}}},
        {"append_to_script", {{"text", "More."}, {"note", "n"}}},
        {"add_chapter", {{"title", "Next"}}},
        {"rename_chapter", {{"chapter", "1"}, {"title", "Cafe"}}},
        {"update_chapter", {{"chapter", "1"}, {"text", "New."}}},
        {"remove_chapter", {{"chapter", "1"}, {"keep_text", "no"}}},
    };
    int id = 0;
    for (Case c : cases) {
        c.arguments.emplace("id", "Cafe.txt");
        const ToolAnswer answer = toolAnswer(mcp.call(jsonToolCall(++id, c.tool, c.arguments)));
        EXPECT_TRUE(answer.isError) << c.tool;
        EXPECT_EQ(answer.text, told) << c.tool;
    }
    // Nothing was kept as a version either: there was no text to keep.
    EXPECT_EQ(toolAnswer(mcp.call(toolCall(++id, "list_versions", {{"id", "Cafe.txt"}}))).text, "[]");
    EXPECT_EQ(mcp.finish(), 0);
    // Compares bytes after the server has ended, so a late write would show as well.
    EXPECT_EQ(fileText(home.scripts() / "Cafe.txt"), latin1);
}

TEST_F(ToolInput, PositionsMayBeJsonNumbersAndNoArgumentIsIgnored) {
    const std::string talk = "# One\n\nFirst.\n\n# Two\n\nSecond.\n\n# Three\n\nThird.\n";
    put("Talk.txt", talk);
    McpProcess mcp(home.folder);
    struct Case {
        std::string tool;
        JSON::Object arguments;
        bool isError;
        std::string text;  // the answer, or for a list the titles in order
    };
    // The cases run in order on one server and one script, so later ones build on earlier ones.
    // The refused "New" chapter must leave no trace: adding "Zero" before 1 gives Zero One Two
    // Three, and moving chapter 1 to 4 then gives One Two Three Zero. A whole 2.0 counts as 2,
    // while 2.5 is refused rather than rounded, and null counts as a missing argument.
    const Case cases[] = {
        {"read_chapter", {{"chapter", 2}}, false, "Second."},
        {"read_chapter", {{"chapter", 2.0}}, false, "Second."},
        {"read_chapter", {{"chapter", 2.5}}, true, "There is no chapter 2.5. This script has 3, numbered 1 to 3."},
        {"read_chapter", {{"chapter", -1}}, true, "There is no chapter -1. This script has 3, numbered 1 to 3."},
        {"read_chapter", {{"chapter", true}}, true, R"("chapter" is a number written as text, like "2")"},
        {"read_chapter", {{"chapter", JSON::Array{2}}}, true, R"("chapter" is a number written as text, like "2")"},
        {"read_chapter", {{"chapter", nullptr}}, true, R"(Missing "chapter")"},
        {"read_chapter", {{"chapter", "2"}, {"id", 7}}, true, R"("id" is text, written in quotation marks)"},
        // An optional argument of the wrong kind fails too, rather than being dropped.
        {"add_chapter", {{"title", "New"}, {"text", 12}}, true, R"("text" is text, written in quotation marks)"},
        {"add_chapter", {{"title", "Zero"}, {"before", 1}}, false, "Zero One Two Three"},
        {"move_chapter", {{"chapter", 1}, {"to", 4}}, false, "One Two Three Zero"},
    };
    int id = 0;
    for (Case c : cases) {
        // Adds the id only where the case has none: emplace leaves an existing key alone, so the
        // case with the number 7 as its id keeps it.
        c.arguments.emplace("id", "Talk.txt");
        const ToolAnswer answer = toolAnswer(mcp.call(jsonToolCall(++id, c.tool, c.arguments)));
        EXPECT_EQ(answer.isError, c.isError) << c.tool << " " << JSON(c.arguments).encoded() << ": " << answer.text;
        // Errors and read_chapter answer with plain text to compare directly; the remaining cases
        // answer with a JSON list of chapters.
        if (c.isError || c.tool == "read_chapter") {
            EXPECT_EQ(answer.text, c.text) << JSON(c.arguments).encoded();
            continue;
        }
        std::string titles;
        const std::optional<JSON> list = JSON::decoded(answer.text);
        // Must be an ASSERT, which leaves the test at once, because the loop below dereferences
        // the list.
        ASSERT_TRUE(list && list->items()) << answer.text;
        for (const JSON& entry : *list->items()) {
            titles += (titles.empty() ? "" : " ") + *entry["title"]->string();
        }
        EXPECT_EQ(titles, c.text) << JSON(c.arguments).encoded();
    }
    // The label of a kept version spells a number position as digits.
    const std::string versions = toolAnswer(mcp.call(toolCall(++id, "list_versions", {{"id", "Talk.txt"}}))).text;
    // The move was sent with the numbers 1 and 4, so the label must read "1 to 4", without
    // decimals.
    EXPECT_NE(versions.find("Before — moved chapter 1 to 4"), std::string::npos) << versions;
    EXPECT_EQ(mcp.finish(), 0);
}

TEST_F(ToolInput, AChapterTitleIsOneLine) {
    const std::string talk = "# One\n\nFirst.\n";
    put("Talk.txt", talk);
    put("Plain.txt", "Just words.\n");
    McpProcess mcp(home.folder);
    struct Case {
        std::string id, tool;
        JSON::Object arguments;
        std::string key;
    };
    // Covers a line feed, a carriage return with line feed, and the Unicode line separator U+2028.
    // The first title would put a second heading line into the script if it were written as given.
    // In the last case the title itself is fine, and the fault lies in first_title.
    const Case cases[] = {
        {"Talk.txt", "add_chapter", {{"title", "x\n# Sneaky"}}, "title"},
        {"Talk.txt", "add_chapter", {{"title", "x\r\ny"}}, "title"},
        {"Talk.txt", "rename_chapter", {{"chapter", "1"}, {"title", "x\u2028y"}}, "title"},
        {"Plain.txt", "add_chapter", {{"title", "Next"}, {"first_title", "Opening\n# Two"}}, "first_title"},
    };
    int id = 0;
    for (Case c : cases) {
        c.arguments.emplace("id", c.id);
        const ToolAnswer answer = toolAnswer(mcp.call(jsonToolCall(++id, c.tool, c.arguments)));
        EXPECT_TRUE(answer.isError) << c.tool;
        // The message must name the argument at fault, which is why each case carries its key.
        EXPECT_EQ(answer.text, "\"" + c.key + "\" is one line: a chapter title can't hold a line break");
    }
    EXPECT_EQ(mcp.finish(), 0);
    // Refused calls must leave both scripts exactly as put wrote them.
    EXPECT_EQ(fileText(home.scripts() / "Talk.txt"), talk);
    EXPECT_EQ(fileText(home.scripts() / "Plain.txt"), "Just words.\n");
}

}  // namespace
}  // namespace quillaro::testing
