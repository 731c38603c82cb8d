/*
 * Runs the server as a child process through McpProcess and checks whole answer lines, exit
 * status, both output streams and peak memory. Each test makes its own home and, where it needs
 * sharing on, writes the switches before the process starts. Requests go in by call, which waits
 * for an answer, or by send, which leaves the reading to readLine or finish. Leftover output,
 * error output and resource usage are read only after finish has returned, whereas peakKiB needs
 * the process still running.
 */
#include <filesystem>
#include <fstream>
#include <iostream>

#include <gtest/gtest.h>

#include "McpProcess.h"
#include "quillaro/mcp/JSON.h"

namespace quillaro::testing {
namespace {

namespace fs = std::filesystem;

// Names come back in the order the server lists them. An answer without a list records a failure
// besides giving an empty vector, so a test expecting no tools can't pass on a broken answer.
std::vector<std::string> toolNames(McpProcess& mcp) {
    const std::optional<JSON> answer = JSON::decoded(mcp.call(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
    std::vector<std::string> names;
    const JSON* result = answer ? (*answer)["result"] : nullptr;
    const JSON* tools = result ? (*result)["tools"] : nullptr;
    if (tools == nullptr || tools->items() == nullptr) {
        ADD_FAILURE() << "no tool list";
        return names;
    }
    for (const JSON& tool : *tools->items()) names.push_back(*tool["name"]->string());
    return names;
}

// Order counts here: the vectors are compared element by element with the server's list.
const std::vector<std::string> readingTools = {"list_scripts", "list_folders", "list_versions",
                                               "read_script",  "list_chapters", "read_chapter"};
const std::vector<std::string> writingTools = {"create_script",  "create_folder",  "rename",
                                               "save_version",   "update_script",  "append_to_script",
                                               "add_chapter",    "rename_chapter", "update_chapter",
                                               "move_chapter",   "remove_chapter"};

TEST(Program, WithSharingOffServesNoToolsAndSaysWhy) {
    const McpHome home = freshHome();
    McpProcess mcp(home.folder);
    EXPECT_EQ(mcp.call(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"),
              R"({"id":0,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"2025-06-18",)"
              R"("serverInfo":{"name":"quillaro","version":"1.0.0"}}})");
    EXPECT_TRUE(toolNames(mcp).empty());
    EXPECT_EQ(mcp.call(toolCall(2, "read_script", {{"id", "Notes.txt"}})),
              R"({"error":{"code":-32602,"message":"No such tool: read_script"},"id":2,"jsonrpc":"2.0"})");
    EXPECT_EQ(mcp.finish(), 0);
    // One line, exactly; the README tells where the switch is kept.
    EXPECT_EQ(mcp.errorOutput,
              "Quillaro is not sharing its scripts. Turn it on in Quillaro, under Settings, Assistants.\n");
    EXPECT_EQ(mcp.remainingOutput, "");
    // The library folder is made even so.
    EXPECT_TRUE(fs::is_directory(home.scripts()));
}

TEST(Program, ToolListFollowsTheSwitches) {
    struct Case {
        bool enabled, writes;
        std::vector<std::string> expected;
    };
    std::vector<std::string> all = readingTools;
    all.insert(all.end(), writingTools.begin(), writingTools.end());
    // Writes without sharing gives no tools at all; with both switches on, the 6 reading tools
    // come first and the 11 writing ones after them.
    const Case cases[] = {{false, true, {}}, {true, false, readingTools}, {true, true, all}};
    for (const Case& c : cases) {
        const McpHome home = freshHome();
        home.share(c.enabled, c.writes);
        McpProcess mcp(home.folder);
        EXPECT_EQ(toolNames(mcp), c.expected) << c.enabled << c.writes;
        EXPECT_EQ(mcp.finish(), 0);
        // Standard error stays empty exactly when sharing is on; otherwise it holds the notice
        // about the switch.
        EXPECT_EQ(mcp.errorOutput.empty(), c.enabled);
    }
}

TEST(Program, EndsAtOnceOnEmptyInput) {
    const McpHome home = freshHome();
    home.share(true, true);
    McpProcess mcp(home.folder);
    EXPECT_EQ(mcp.finish(), 0);
    EXPECT_EQ(mcp.remainingOutput, "");
    EXPECT_EQ(mcp.errorOutput, "");
}

TEST(Program, AnswersWhatIsLeftWhenInputEndsWithoutALineFeed) {
    const McpHome home = freshHome();
    McpProcess mcp(home.folder);
    // Uses send because the request must stay without its line feed. Only finish, by closing the
    // input, ends the line, so the answer turns up in remainingOutput.
    mcp.send(R"({"id":9,"method":"ping"})");
    EXPECT_EQ(mcp.finish(), 0);
    EXPECT_EQ(mcp.remainingOutput, R"({"id":9,"jsonrpc":"2.0","result":{}})"
                                   "\n");
}

// The peak of a program that holds about one line of the 16 MiB limit at a time. The address
// sanitizer's shadow memory and quarantine add to it, so the bound is wider there.
long linePeakLimitKiB() {
#ifdef __SANITIZE_ADDRESS__
    return 300L * 1024;
#else
    // 102400 KiB leaves room for several copies of a 16 MiB line, yet is well below the 256 MiB
    // sent as one line.
    return 100L * 1024;
#endif
}

TEST(Program, SkipsAnOverlongLineWithoutHoldingIt) {
    const McpHome home = freshHome();
    McpProcess mcp(home.folder);
    const std::string chunk(1 << 20, '[');
    // 256 chunks of 1 MiB with no line feed between them make one line, so exactly one error is
    // due before the ping's answer.
    for (int i = 0; i < 256; ++i) mcp.send(chunk);
    mcp.send("\n");
    EXPECT_EQ(mcp.readLine(), R"({"error":{"code":-32700,"message":"Could not parse JSON"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(mcp.call(R"({"id":2,"method":"ping"})"), R"({"id":2,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(mcp.finish(), 0);
    // 256 MiB went through a program that keeps at most the 16 MiB limit of a line.
    EXPECT_LT(mcp.usage.ru_maxrss, linePeakLimitKiB()) << "peak KiB";
}

// A line under the limit can still describe a huge tree ("[0,0,…]", "[[],[],…]"): it is refused
// before the tree is built, so the peak stays near the line itself.
TEST(Program, RefusesALineThatWouldBuildAHugeTree) {
    const McpHome home = freshHome();
    McpProcess mcp(home.folder);
    // Grows by two bytes from 2 to 16777214, and the closing bracket makes it 16777215: one byte
    // under 16 MiB, with over eight million elements.
    std::string zeros = "[0";
    zeros.reserve(16 << 20);
    while (zeros.size() + 3 < (std::size_t{16} << 20)) zeros += ",0";
    zeros += "]";
    std::string empties = "[[]";
    // Five million empty arrays in 15000001 bytes, again under the line limit.
    for (int i = 1; i < 5'000'000; ++i) empties += ",[]";
    empties += "]";
    // Only 200 bytes, but 100 levels deep: this one is refused for its nesting, not its size.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const std::string refused = R"({"error":{"code":-32700,"message":"Could not parse JSON"},"id":null,"jsonrpc":"2.0"})";
    for (const std::string* line : std::initializer_list<const std::string*>{&zeros, &empties, &deep}) {
        EXPECT_EQ(mcp.call(*line), refused);
        EXPECT_EQ(mcp.call(R"({"id":2,"method":"ping"})"), R"({"id":2,"jsonrpc":"2.0","result":{}})");
    }
    const long peak = mcp.peakKiB();
    EXPECT_EQ(mcp.finish(), 0);
    EXPECT_LT(peak, linePeakLimitKiB()) << "peak KiB";
    std::cout << "[figures] peak KiB after the large lines=" << peak << "\n";
}

}  // namespace
}  // namespace quillaro::testing
