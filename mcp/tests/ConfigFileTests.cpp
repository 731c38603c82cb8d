/*
 * Tests adding, removing and finding the server entry in real files inside scratch folders. put
 * writes a file with a given mode, the class under test edits it, and contents and modeOf read the
 * outcome. Edited files are also read by toml++, Python or jq, so that a mistake shared by the
 * project's own writer and reader would show. The tests therefore need a python3 with tomllib, and
 * jq on the path.
 */
#include "quillaro/mcp/ClaudeConfigFile.h"
#include "quillaro/mcp/CodexConfigFile.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "Command.h"
#include "Scratch.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using test::shellQuoted;
using testing::scratchFolder;

void put(const fs::path& file, const std::string& text, mode_t mode = 0644) {
    // The temporary stream is flushed and closed at the end of this statement, so the text is on
    // file before chmod, which sets the exact mode whatever the umask.
    std::ofstream(file, std::ios::binary) << text;
    ::chmod(file.c_str(), mode);
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as the empty text, so tests of absence ask fs::exists
    // instead.
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t modeOf(const fs::path& file) {
    // Zeroed, so a failed stat reads as mode 0 and matches none of the expected modes.
    struct stat st {};
    ::stat(file.c_str(), &st);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    return st.st_mode & 07777;
}

// Python's own TOML reader, as the document it reads, in JSON with sorted keys.
std::string tomllibView(const fs::path& file) {
    auto [status, out] = test::run("/usr/bin/python3 -c 'import json,sys,tomllib; "
                                   "print(json.dumps(tomllib.load(open(sys.argv[1],\"rb\")), sort_keys=True))' " +
                                   shellQuoted(file.string()));
    // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(status, 0) << file;
    return out;
}

// The quotes and backslash need escapes in both TOML and JSON, so a path written raw would not
// read back the same.
const std::string odd = "/home/ana \"q\"/back\\slash/quillaro-mcp";

// The old entry sits in the middle with a sub-table, between comments and other tables, and the
// lines end in CRLF, so a careless edit would damage something the test checks.
const std::string codexFixture =
    "# Codex settings\r\n"
    "model = \"o3\"  # the default\r\n"
    "\r\n"
    "[mcp_servers.other]\r\n"
    "command = \"/usr/bin/other\"\r\n"
    "args = [\"--flag\", \"x\"]\r\n"
    "\r\n"
    "[mcp_servers.quillaro]\r\n"
    "command = \"/old/quillaro-mcp\"\r\n"
    "\r\n"
    "[mcp_servers.quillaro.env]\r\n"
    "TOKEN = \"t\"\r\n"
    "\r\n"
    "# profiles\r\n"
    "[profiles.fast]\r\n"
    "model = \"o4-mini\"\r\n";

TEST(CodexConfigFile, AddsTheEntryKeepingEverythingElse) {
    const fs::path file = scratchFolder() / "config.toml";
    // 0640 differs from the 0600 a new file gets, so losing the old mode in the rewrite would be
    // noticed.
    put(file, codexFixture, 0640);
    CodexConfigFile::add(file, odd);
    const std::string text = contents(file);
    EXPECT_NE(text.find("# Codex settings\r\nmodel = \"o3\"  # the default\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/old/quillaro-mcp"), std::string::npos);
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_TRUE(CodexConfigFile::names(file, odd));

    const toml::table config = toml::parse_file(file.string());
    EXPECT_EQ(config["mcp_servers"]["quillaro"]["command"].value<std::string>(), odd);
    // The env sub-table belonged to the old entry and must go with it.
    EXPECT_EQ(config["mcp_servers"]["quillaro"]["env"].node(), nullptr);
    EXPECT_EQ(config["profiles"]["fast"]["model"].value<std::string>(), "o4-mini");
    // The whole document is compared, which shows that the other tables keep their values; the
    // final "\n" comes from Python's print.
    EXPECT_EQ(tomllibView(file),
              R"({"mcp_servers": {"other": {"args": ["--flag", "x"], "command": "/usr/bin/other"}, )"
              R"("quillaro": {"args": [], "command": "/home/ana \"q\"/back\\slash/quillaro-mcp"}}, )"
              R"("model": "o3", "profiles": {"fast": {"model": "o4-mini"}}})"
              "\n");

    CodexConfigFile::remove(file);
    EXPECT_FALSE(CodexConfigFile::names(file, odd));
    EXPECT_EQ(tomllibView(file),
              R"({"mcp_servers": {"other": {"args": ["--flag", "x"], "command": "/usr/bin/other"}}, )"
              R"("model": "o3", "profiles": {"fast": {"model": "o4-mini"}}})"
              "\n");
    EXPECT_EQ(modeOf(file), 0640u);
}

TEST(CodexConfigFile, NewFileIsPrivate) {
    const fs::path file = scratchFolder() / ".codex" / "config.toml";
    EXPECT_FALSE(CodexConfigFile::names(file, "/q"));
    // Removing from a file that is not there is no error and creates nothing.
    CodexConfigFile::remove(file);
    EXPECT_FALSE(fs::exists(file));
    // The .codex folder does not exist yet either, so add has to make it.
    CodexConfigFile::add(file, "/q");
    EXPECT_EQ(contents(file), "[mcp_servers.quillaro]\nargs = []\ncommand = \"/q\"\n");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(tomllibView(file), R"({"mcp_servers": {"quillaro": {"args": [], "command": "/q"}}})"
                                 "\n");
}

TEST(ConfigFiles, EachFileEndsWithOneLineEnding) {
    const fs::path folder = scratchFolder();
    const fs::path claude = folder / "claude_desktop_config.json";
    put(claude, R"({"theme": "dark"})");
    ClaudeConfigFile::add(claude, "/q");
    EXPECT_EQ(contents(claude), R"({"mcpServers":{"quillaro":{"args":[],"command":"/q"}},"theme":"dark"})" "\n");
    ClaudeConfigFile::remove(claude);
    EXPECT_EQ(contents(claude), R"({"mcpServers":{},"theme":"dark"})" "\n");

    for (const std::string eol : {"\n", "\r\n"}) {
        const fs::path codex = folder / (eol.size() == 1 ? "lf.toml" : "crlf.toml");
        // With LF this is "a = 1", a blank line, the table and two blank lines; the edit must
        // leave just the first line and its ending.
        put(codex, "a = 1" + eol + eol + "[mcp_servers.quillaro]" + eol + "command = \"/q\"" + eol + eol + eol);
        CodexConfigFile::remove(codex);
        EXPECT_EQ(contents(codex), "a = 1" + eol);
        put(codex, "[mcp_servers.quillaro]" + eol + "command = \"/q\"" + eol);
        CodexConfigFile::remove(codex);
        EXPECT_EQ(contents(codex), eol) << "only the table: one line ending is left";
    }
}

// These inputs are not TOML, or would stop being TOML after the line-based edit. With array rows,
// the skip stops at the row ["a"], so that row, the closing bracket and the command line would
// stay behind without their table.
TEST(CodexConfigFile, RefusesEditsThatWouldChangeOtherSettings) {
    const fs::path folder = scratchFolder();
    struct Case {
        const char* name;
        std::string text;
        bool adding;
    } cases[] = {
        {"not TOML", "model = \n[x", true},
        {"not TOML, removing", "[mcp_servers.quillaro]\ncommand = \n", false},
        // a header written with a comment is the same table: a second one would not parse
        {"commented header", "[mcp_servers.quillaro] # mine\ncommand = \"/q\"\n", true},
        // an array row that starts with "[" ends the text-level skip early
        {"array rows", "[mcp_servers.quillaro]\nargs = [\n[\"a\"],\n]\ncommand = \"/q\"\n", false},
        {"array rows, adding", "[mcp_servers.quillaro]\nargs = [\n[\"a\"],\n]\ncommand = \"/q\"\n", true},
        // an entry set by dotted keys elsewhere is not a table the text edit can see
        {"dotted keys", "[mcp_servers]\nquillaro.command = \"/q\"\n", true},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / (std::string(c.name) + ".toml");
        put(file, c.text);
        if (c.adding) {
            EXPECT_THROW(CodexConfigFile::add(file, "/new"), AssistantConfigError) << c.name;
        } else {
            EXPECT_THROW(CodexConfigFile::remove(file), AssistantConfigError) << c.name;
        }
        // A refused edit must leave the bytes as they were, so the check has to come before the
        // write.
        EXPECT_EQ(contents(file), c.text) << c.name;
    }
    // There is no table to remove, so the file keeps its blank lines, though CodexConfig::removing
    // alone would trim them.
    const fs::path text = folder / "no table.toml";
    put(text, "a = 1\n\n\n");
    CodexConfigFile::remove(text);
    EXPECT_EQ(contents(text), "a = 1\n\n\n");
}

TEST(CodexConfigFile, WritesThroughASymbolicLink) {
    const fs::path folder = scratchFolder();
    put(folder / "dotfiles.toml", "a = 1\n", 0600);
    fs::create_symlink(folder / "dotfiles.toml", folder / "config.toml");
    CodexConfigFile::add(folder / "config.toml", "/q");
    // A new file put at the link's own path would leave dotfiles.toml stale; the link must stay
    // and its target take the edit.
    EXPECT_TRUE(fs::is_symlink(folder / "config.toml"));
    EXPECT_EQ(contents(folder / "dotfiles.toml"), "a = 1\n\n[mcp_servers.quillaro]\nargs = []\ncommand = \"/q\"\n");
}

// jq's reading of a file, for the checks below.
std::string jq(const std::string& filter, const fs::path& file) {
    // With -c the answer is one line in the file's own member order, so the expected texts have
    // args before command.
    auto [status, out] = test::run("jq -c " + shellQuoted(filter) + " " + shellQuoted(file.string()));
    EXPECT_EQ(status, 0) << filter;
    return out;
}

TEST(ClaudeConfigFile, AddsAndRemovesTheEntry) {
    const fs::path folder = scratchFolder();
    const fs::path file = folder / "claude_desktop_config.json";
    put(file, "{\r\n  \"mcpServers\": {\r\n    \"other\": {\"command\": \"/o\", \"env\": {\"K\": \"v\"}}\r\n  },\r\n"
              "  \"theme\": \"dark\"\r\n}\r\n",
        0600);
    ClaudeConfigFile::add(file, odd);
    EXPECT_EQ(jq(".mcpServers.quillaro", file), R"({"args":[],"command":"/home/ana \"q\"/back\\slash/quillaro-mcp"})"
                                                "\n");
    // The other server keeps its env, although the file is written anew from the parsed document.
    EXPECT_EQ(jq(".mcpServers.other", file), R"({"command":"/o","env":{"K":"v"}})"
                                             "\n");
    EXPECT_EQ(jq(".theme", file), "\"dark\"\n");
    EXPECT_EQ(ClaudeConfigFile::command(file), odd);
    EXPECT_EQ(modeOf(file), 0600u);

    ClaudeConfigFile::remove(file);
    EXPECT_EQ(jq(".mcpServers", file), R"({"other":{"command":"/o","env":{"K":"v"}}})"
                                       "\n");
    EXPECT_EQ(ClaudeConfigFile::command(file), std::nullopt);

    const fs::path fresh = folder / "Claude" / "claude_desktop_config.json";
    ClaudeConfigFile::remove(fresh);
    EXPECT_FALSE(fs::exists(fresh));
    ClaudeConfigFile::add(fresh, "/q");
    EXPECT_EQ(modeOf(fresh), 0600u);
    EXPECT_EQ(jq(".", fresh), R"({"mcpServers":{"quillaro":{"args":[],"command":"/q"}}})"
                              "\n");
}

TEST(ClaudeConfigFile, NeverReplacesAFileThatDoesNotParse) {
    const fs::path file = scratchFolder() / "claude_desktop_config.json";
    const std::string withComments = "{\n  // my servers\n  \"mcpServers\": {}\n}\n";
    put(file, withComments);
    EXPECT_THROW(ClaudeConfigFile::add(file, "/q"), AssistantConfigError);
    EXPECT_THROW(ClaudeConfigFile::remove(file), AssistantConfigError);
    // Reading is lenient where editing throws: a file that does not parse, here because of its //
    // line, just gives no command.
    EXPECT_EQ(ClaudeConfigFile::command(file), std::nullopt);
    EXPECT_EQ(contents(file), withComments);
}

}  // namespace
}  // namespace quillaro
