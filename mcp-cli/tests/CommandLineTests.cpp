// What a person trying quillaro-mcp in a terminal meets: its help, its version, a refused
// argument, and a settings file that does not parse.

#include <fstream>
#include <regex>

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

TEST(CommandLine, RefusesArgumentsItDoesNotKnowWithItsUsage) {
    const McpHome home = freshHome();
    struct Case {
        std::vector<std::string> arguments;
        std::string refused;
    };
    for (const Case& c : {Case{{"--bogus"}, "--bogus"}, Case{{"serve"}, "serve"}, Case{{"--help", "more"}, "more"},
                          Case{{"--version", "--help"}, "--help"}}) {
        McpProcess mcp(home.folder, c.arguments);
        EXPECT_EQ(mcp.finish(McpProcess::Input::keepOpen), 2) << c.refused;
        EXPECT_TRUE(mcp.errorOutput.starts_with("quillaro-mcp: unknown argument " + c.refused +
                                                "\nUsage: quillaro-mcp [--help | --version]\n"))
            << mcp.errorOutput;
        EXPECT_EQ(mcp.remainingOutput, "");
    }
}

TEST(CommandLine, ASettingsFileThatDoesNotParseIsToldWithItsPlace) {
    const McpHome home = freshHome();
    home.share(true, true);
    std::ofstream(home.preferences()) << "{\n  \"mcpEnabled\": true,\n}\n";
    McpProcess mcp(home.folder);
    EXPECT_EQ(mcp.call(R"({"id":1,"method":"tools/list"})"), R"({"id":1,"jsonrpc":"2.0","result":{"tools":[]}})");
    EXPECT_EQ(mcp.finish(), 0);
    const std::string told = "The settings file " + home.preferences().string() +
                             " is not valid JSON (line 3, column 1: syntax error while parsing object key - "
                             "unexpected '}'; expected string literal); reading it as empty.\n";
    EXPECT_NE(mcp.errorOutput.find(told), std::string::npos) << mcp.errorOutput;
    // Read as sharing off: the one line that says how to turn it on follows.
    EXPECT_TRUE(mcp.errorOutput.ends_with("to true in " + home.preferences().string() + ".\n")) << mcp.errorOutput;
}

}  // namespace
}  // namespace quillaro::testing
