#include <filesystem>
#include <fstream>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Command.h"
#include "McpProcess.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"

namespace quillaro::testing {
namespace {

namespace fs = std::filesystem;

std::pair<int, std::string> sqlite(const fs::path& database, const std::string& sql) {
    const std::string command = "sqlite3 -readonly '" + database.string() + "' \"" + sql + "\"";
    auto result = test::run(command);
    return {result.status, std::move(result.output)};
}

// The application and quillaro-mcp write the same script and its history at the same time: the
// app saves versions and text from its own process while the server's update_script keeps the
// previous text and writes. Every version of both must be in the history and the index.
TEST(AppAndServer, WriteOneScriptAtOnceWithoutLosingVersions) {
    const McpHome home = freshHome();
    home.share(true, true);
    fs::create_directories(home.scripts());
    std::ofstream(home.scripts() / "Talk.txt") << "The first text of the talk.";
    constexpr int rounds = 60;

    McpProcess mcp(home.folder);
    ASSERT_EQ(toolAnswer(mcp.call(toolCall(0, "save_version", {{"id", "Talk.txt"}, {"note", "start"}}))).isError, false);

    const pid_t app = ::fork();
    ASSERT_GE(app, 0);
    if (app == 0) {
        // The application's side: its own library and history objects over the same folders.
        const ScriptLibrary library(home.scripts());
        const VersionStore versions(home.versions());
        const ScriptItem talk("Talk.txt", "Talk", ScriptItem::Kind::script);
        for (int i = 0; i < rounds; ++i) {
            versions.snapshot("App text " + std::to_string(i), home.scripts() / "Talk.txt", "App save " + std::to_string(i));
            library.write("App text " + std::to_string(i) + " written", talk);
        }
        ::_exit(0);
    }
    int serverVersions = 1;
    for (int i = 0; i < rounds; ++i) {
        const ToolAnswer answer = toolAnswer(mcp.call(toolCall(
            i + 1, "update_script", {{"id", "Talk.txt"}, {"text", "Server text " + std::to_string(i)}, {"note", "server " + std::to_string(i)}})));
        EXPECT_FALSE(answer.isError) << answer.text;
        ++serverVersions;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(app, &status, 0), app);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(mcp.finish(), 0);

    const VersionStore versions(home.versions());
    std::set<std::string> labels;
    for (const ScriptVersion& v : versions.versions(home.scripts() / "Talk.txt")) labels.insert(v.label);
    EXPECT_EQ(labels.size(), static_cast<std::size_t>(rounds + serverVersions));
    for (int i = 0; i < rounds; ++i) {
        EXPECT_TRUE(labels.count("App save " + std::to_string(i))) << i;
        EXPECT_TRUE(labels.count("Before — server " + std::to_string(i))) << i;
    }

    const fs::path index = home.versions().parent_path() / "library.sqlite";
    EXPECT_EQ(sqlite(index, "PRAGMA integrity_check;"), (std::pair<int, std::string>{0, "ok\n"}));
    EXPECT_EQ(sqlite(index, "SELECT count(*) FROM versions;"),
              (std::pair<int, std::string>{0, std::to_string(rounds + serverVersions) + "\n"}));
    // Every row names a file that exists, and a current marker names one of them.
    const auto [listed, files] = sqlite(index, "SELECT script_id || '/' || file FROM versions;");
    ASSERT_EQ(listed, 0);
    std::istringstream rows(files);
    for (std::string row; std::getline(rows, row);) EXPECT_TRUE(fs::exists(home.versions() / row)) << row;
    const auto [currentStatus, strays] = sqlite(
        index, "SELECT count(*) FROM script_state s WHERE s.current_file IS NOT NULL AND NOT EXISTS "
               "(SELECT 1 FROM versions v WHERE v.script_id = s.script_id AND v.file = s.current_file);");
    EXPECT_EQ(strays, "0\n");
}

}  // namespace
}  // namespace quillaro::testing
