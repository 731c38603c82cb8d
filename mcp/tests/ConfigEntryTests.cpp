/*
 * Tests the text and JSON edits that add, remove and find the quillaro server entry in two kinds
 * of config, without touching a file. The JSON tests compare encoded text, so member order counts
 * as well as content. The TOML tests pin down how single lines are treated: which spellings of a
 * header are recognised, where a table ends and what happens to line endings.
 */
#include "quillaro/mcp/ClaudeConfig.h"
#include "quillaro/mcp/CodexConfig.h"

#include <gtest/gtest.h>

namespace quillaro {
namespace {

std::optional<JSON> doc(const char* text) { return JSON::decoded(text); }

TEST(ClaudeConfigEntry, AddingSetsTheTwoMemberEntry) {
    const std::string expected = R"({"mcpServers":{"quillaro":{"args":[],"command":"/opt/q/quillaro-mcp"}}})";
    // An absent document and documents that are not objects give the same result as an empty
    // object.
    for (const auto& config : {std::optional<JSON>(), doc("{}"), doc("[1]"), doc("\"x\"")}) {
        EXPECT_EQ(ClaudeConfig::adding("/opt/q/quillaro-mcp", config).encoded(), expected);
    }
    // An mcpServers that is no object is replaced, while the member beside it stays.
    EXPECT_EQ(ClaudeConfig::adding("/q", doc(R"({"mcpServers":3,"theme":"dark"})")).encoded(),
              R"({"mcpServers":{"quillaro":{"args":[],"command":"/q"}},"theme":"dark"})");
    // The old entry is replaced whole, not merged: its env is gone from the result.
    EXPECT_EQ(ClaudeConfig::adding("/new", doc(R"({"globalShortcut":"x","mcpServers":{"other":{"command":"o"},)"
                                               R"("quillaro":{"command":"/old","env":{"A":"1"}}}})"))
                  .encoded(),
              R"({"globalShortcut":"x","mcpServers":{"other":{"command":"o"},"quillaro":{"args":[],"command":"/new"}}})");
    // Paths go in as JSON strings, escaped as JSON requires.
    const JSON odd = ClaudeConfig::adding("C:\\\"quoted\"\n", std::nullopt);
    // Reading the path back from the encoded text shows that the escapes undo themselves.
    EXPECT_EQ(*ClaudeConfig::command(*JSON::decoded(odd.encoded())), "C:\\\"quoted\"\n");
}

TEST(ClaudeConfigEntry, RemovingAndFinding) {
    // Removing the last server leaves an empty mcpServers behind.
    EXPECT_EQ(ClaudeConfig::removing(doc(R"({"mcpServers":{"quillaro":{"command":"/q"}}})")).encoded(),
              R"({"mcpServers":{}})");
    EXPECT_EQ(ClaudeConfig::removing(doc(R"({"mcpServers":{"a":{},"quillaro":{}},"x":1})")).encoded(),
              R"({"mcpServers":{"a":{}},"x":1})");
    EXPECT_EQ(ClaudeConfig::removing(doc(R"({"x":[1,2]})")).encoded(), R"({"x":[1,2]})");
    // Unlike adding, removing leaves an mcpServers of another kind as it is.
    EXPECT_EQ(ClaudeConfig::removing(doc(R"({"mcpServers":"text"})")).encoded(), R"({"mcpServers":"text"})");
    EXPECT_EQ(ClaudeConfig::removing(std::nullopt).encoded(), "{}");
    EXPECT_EQ(ClaudeConfig::removing(doc("[]")).encoded(), "{}");

    EXPECT_EQ(ClaudeConfig::command(doc(R"({"mcpServers":{"quillaro":{"command":"/q","args":[]}}})")), "/q");
    // The command must be a string inside two nested objects; another kind on the way gives
    // nothing, and no error.
    for (const char* none : {R"({"mcpServers":{"quillaro":{"command":5}}})", R"({"mcpServers":{"quillaro":"/q"}})",
                             R"({"mcpServers":[]})", R"({})", "[]"}) {
        EXPECT_EQ(ClaudeConfig::command(doc(none)), std::nullopt) << none;
    }
    EXPECT_EQ(ClaudeConfig::command(std::nullopt), std::nullopt);
}

const std::string entry = "[mcp_servers.quillaro]\nargs = []\ncommand = \"/opt/q/quillaro-mcp\"\n";

TEST(CodexConfigEntry, AddingPutsTheTableLastAfterOneBlankLine) {
    const std::string q = "/opt/q/quillaro-mcp";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", entry},
        {"\n\n", entry},
        {"model = \"o3\"", "model = \"o3\"\n\n" + entry},
        {"model = \"o3\"\n\n\n", "model = \"o3\"\n\n" + entry},
        // An existing entry moves to the end; its sub-tables go with it.
        {"[mcp_servers.quillaro]\ncommand = \"/old\"\n\n[mcp_servers.quillaro.env]\nA = \"1\"\n\n[other]\nx = 1\n",
         "[other]\nx = 1\n\n" + entry},
        {entry, entry},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodexConfig::adding(q, c.in), c.out) << c.in;
        // Adding twice must give the same text, so the second run has to take out the table the
        // first one wrote without piling up blank lines.
        EXPECT_EQ(CodexConfig::adding(q, CodexConfig::adding(q, c.in)), c.out) << "twice: " << c.in;
    }
    EXPECT_EQ(CodexConfig::adding("/a \"b\" \\c\t", ""),
              "[mcp_servers.quillaro]\nargs = []\ncommand = \"/a \\\"b\\\" \\\\c\\t\"\n");
}

// A recognised header starts a skip that lasts until a line opening with "[", indented or not,
// that is not one of the server's own headers. So the "# about dev" comment goes with the table
// above it. The results carry no final line ending.
TEST(CodexConfigEntry, RemovingDropsTheServerTablesOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a = 1\n\n\n", "a = 1"},
        // a sub-table placed later goes too; a table whose name only starts the same stays
        {"[mcp_servers.quillaro]\ncommand = \"/q\"\n# about dev\n[mcp_servers.quillaro-dev]\ncommand = \"/d\"\n"
         "[mcp_servers.quillaro.env]\nA = \"1\"\n[x]\ny = 2\n",
         "[mcp_servers.quillaro-dev]\ncommand = \"/d\"\n[x]\ny = 2"},
        {"  [mcp_servers.quillaro]  \t\ncommand = \"/q\"\n\t[next]\n", "\t[next]"},
        // forms that are not recognised as the server's header
        {"[mcp_servers.quillaro] # mine\ncommand = \"/q\"", "[mcp_servers.quillaro] # mine\ncommand = \"/q\""},
        {"[ mcp_servers.quillaro ]\ncommand = \"/q\"", "[ mcp_servers.quillaro ]\ncommand = \"/q\""},
        {"[mcp_servers.\"quillaro\"]\ncommand = \"/q\"", "[mcp_servers.\"quillaro\"]\ncommand = \"/q\""},
        // a line beginning with "[" inside the table ends the skip
        {"[mcp_servers.quillaro]\nargs = [\n[1, 2],\n]\ncommand = \"/q\"\n", "[1, 2],\n]\ncommand = \"/q\""},
        // CRLF line ends are line ends
        {"a = 1\r\n[mcp_servers.quillaro]\r\ncommand = \"/q\"\r\n[b]\r\nc = 2\r\n", "a = 1\r\n[b]\r\nc = 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodexConfig::removing(c.in), c.out) << c.in;
    }
    // The new table takes on the CRLF endings of the text around it.
    EXPECT_EQ(CodexConfig::adding("/q", "a = 1\r\n[mcp_servers.quillaro]\r\ncommand = \"/old\"\r\n"),
              "a = 1\r\n\r\n[mcp_servers.quillaro]\r\nargs = []\r\ncommand = \"/q\"\r\n");
    // The commented header is not recognised, so the text ends up with the table twice;
    // CodexConfigFile refuses such an edit.
    EXPECT_EQ(CodexConfig::adding("/q", "[mcp_servers.quillaro] # mine\n"),
              "[mcp_servers.quillaro] # mine\n\n[mcp_servers.quillaro]\nargs = []\ncommand = \"/q\"\n");
}

TEST(CodexConfigEntry, NamesNeedsTheTableAndTheCommandLine) {
    const std::string q = "/opt/q/quillaro-mcp";
    EXPECT_FALSE(CodexConfig::names(q, ""));
    EXPECT_FALSE(CodexConfig::names(q, "[other]\ncommand = \"/opt/q/quillaro-mcp\"\n"));
    EXPECT_TRUE(CodexConfig::names(q, entry));
    // The table and the command line are looked for separately, so the line may stand in another
    // table.
    EXPECT_TRUE(CodexConfig::names(q, "[mcp_servers.quillaro]\ncommand = \"/x\"\n[o]\ncommand = \"/opt/q/quillaro-mcp\""));
    EXPECT_FALSE(CodexConfig::names("/other", entry));
    const std::string odd = "/home/a \"quote\"/back\\slash/quillaro-mcp";
    EXPECT_TRUE(CodexConfig::names(odd, CodexConfig::adding(odd, "x = 1\n")));
    // The path is compared in its escaped form, so one written raw does not match.
    EXPECT_FALSE(CodexConfig::names(odd, "[mcp_servers.quillaro]\ncommand = \"" + odd + "\"\n"));
    EXPECT_TRUE(CodexConfig::names(q, CodexConfig::adding(q, "a = 1\r\n")));
}

}  // namespace
}  // namespace quillaro
