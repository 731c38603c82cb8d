// What a person trying quillaro-mcp in a terminal meets: its help, its version, arguments it does
// not know, and a settings file that cannot be read.

#include <fstream>
#include <functional>
#include <regex>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "McpProcess.h"

namespace quillaro::testing {
namespace {

TEST(CommandLine, HelpAndVersionAnswerWithoutWaitingForInput) {
    const McpHome home = freshHome();
    {
        // Standard input stays open, as in a terminal: the program must end by itself.
        McpProcess mcp(home.folder, {"--help"});
        EXPECT_EQ(mcp.finish(McpProcess::Input::keepOpen), 0);
        EXPECT_TRUE(mcp.remainingOutput.starts_with("Usage: quillaro-mcp [--help | --version]\n"))
            << mcp.remainingOutput;
        for (const std::string& told : {std::string("assistant starts this program"), home.scripts().string(),
                                        home.preferences().string(), std::string("\"mcpEnabled\": true"),
                                        std::string("\"mcpAllowsWrites\": true")}) {
            EXPECT_NE(mcp.remainingOutput.find(told), std::string::npos) << told;
        }
        EXPECT_EQ(mcp.errorOutput, "");
    }
    {
        McpProcess mcp(home.folder, {"--version"});
        EXPECT_EQ(mcp.finish(McpProcess::Input::keepOpen), 0);
        EXPECT_TRUE(std::regex_match(mcp.remainingOutput, std::regex("quillaro-mcp [0-9]+\\.[0-9]+\\.[0-9]+\n")))
            << mcp.remainingOutput;
    }
}

TEST(CommandLine, ArgumentsItDoesNotKnowAreIgnoredAndItServes) {
    const McpHome home = freshHome();
    home.share(true, false);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, {"serve", "--stdio"}, {"-"}, {""}}) {
        McpProcess mcp(home.folder, arguments);
        const std::string listed = mcp.call(R"({"id":1,"method":"tools/list"})");
        EXPECT_NE(listed.find(R"("name":"read_script")"), std::string::npos) << arguments.front() << ": " << listed;
        EXPECT_EQ(mcp.finish(), 0) << arguments.front();
        EXPECT_EQ(mcp.errorOutput, "") << arguments.front();
    }
    // --help or --version among them still answers for a person at a terminal.
    McpProcess mcp(home.folder, {"--stdio", "--version"});
    EXPECT_EQ(mcp.finish(McpProcess::Input::keepOpen), 0);
    EXPECT_TRUE(mcp.remainingOutput.starts_with("quillaro-mcp ")) << mcp.remainingOutput;
}

// Whatever keeps the settings from being read, standard error holds exactly the one line, and the
// program serves with no tools: it never blocks on a FIFO at the settings' path.
TEST(CommandLine, SettingsThatCannotBeReadGiveTheOneLineAndNoTools) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"not JSON", [](const std::filesystem::path& p) { std::ofstream(p) << "{\n  \"mcpEnabled\": true,\n}\n"; }},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        const McpHome home = freshHome();
        std::filesystem::create_directories(home.preferences().parent_path());
        c.make(home.preferences());
        McpProcess mcp(home.folder);
        EXPECT_EQ(mcp.call(R"({"id":1,"method":"tools/list"})"), R"({"id":1,"jsonrpc":"2.0","result":{"tools":[]}})")
            << c.what;
        EXPECT_EQ(mcp.finish(), 0) << c.what;
        EXPECT_EQ(mcp.errorOutput,
                  "Quillaro is not sharing its scripts. Turn it on in Quillaro, under Settings, Assistants.\n")
            << c.what;
    }
}

}  // namespace
}  // namespace quillaro::testing
