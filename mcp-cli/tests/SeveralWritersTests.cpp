// Several quillaro-mcp processes change the same scripts of one library at once, and are killed
// while they write: no acknowledged change may be lost, no script may be duplicated, and nothing
// of a killed writer may stay behind once a server has started again.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "McpProcess.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/mcp/JSON.h"
#include "quillaro/platform/ScratchFiles.h"

namespace quillaro::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string chaptered(const std::string& first) { return "# One\n\n" + first + "\n\n# Two\n\nbeta\n"; }

// A library of tagged scripts with two chapters each; gives their identities.
std::vector<std::string> makeScripts(const McpHome& home, int count) {
    fs::create_directories(home.scripts());
    std::vector<std::string> identities;
    for (int i = 0; i < count; ++i) {
        const fs::path file = home.scripts() / ("Script " + std::to_string(i) + ".txt");
        std::ofstream(file) << chaptered("alpha");
        identities.push_back(ScriptIdentity::identifier(file));
    }
    return identities;
}

// Every script file of the library by its identity.
std::map<std::string, std::vector<fs::path>> filesByIdentity(const fs::path& root) {
    std::map<std::string, std::vector<fs::path>> found;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && e.path().extension() == ".txt") {
            found[ScriptIdentity::existing(e.path()).value_or("none")].push_back(e.path());
        }
    }
    return found;
}

// The texts a script holds now and in its history.
std::vector<std::string> allTexts(const McpHome& home, const fs::path& file) {
    const VersionStore versions{home.versions()};
    std::vector<std::string> texts{readAll(file)};
    for (const auto& v : versions.versions(file)) texts.push_back(versions.read(v, file).value_or(""));
    return texts;
}

// Files that a writer uses only while it writes.
std::vector<fs::path> leftovers(const fs::path& folder) {
    std::vector<fs::path> found;
    if (!fs::exists(folder)) return found;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (scratch::isScratchName(name) || name.ends_with(".label")) found.push_back(e.path());
    }
    return found;
}

struct Change {
    int script;
    enum Kind { update, append, chapter } kind;
    std::string token;
};

struct Traffic {
    // The run lasts until its deadline, and on a busy machine longer, up to a few seconds more,
    // until it has enough acknowledged changes to account for.
    Clock::time_point deadline, latest;
    std::size_t enough = 0;

    explicit Traffic(std::chrono::milliseconds length, std::size_t enough = 10)
        : deadline(Clock::now() + length), latest(deadline + std::chrono::seconds(6)), enough(enough) {}
    bool over() {
        const auto now = Clock::now();
        if (now >= latest) return true;
        const std::lock_guard guard(mutex);
        return now >= deadline && acknowledged.size() >= enough;
    }

    std::mutex mutex;
    std::vector<std::string> ids;  // each script's identifier as last answered
    std::vector<Change> acknowledged;
    std::atomic<int> requests{0}, renames{0}, refused{0};
};

// What a server's client asks for: every kind of change, or renames only, or updates only.
enum class Role { mixed, renaming, updating };

// One server's client: changes of random scripts until the deadline; in the mixed role the first
// server also renames.
void drive(McpProcess& mcp, int server, Traffic& run, Role role = Role::mixed) {
    std::mt19937 random(static_cast<unsigned>(server) * 7919u + 17u);
    const int scripts = static_cast<int>(run.ids.size());
    for (int n = 0; !run.over(); ++n) {
        const int k = static_cast<int>(random() % static_cast<unsigned>(scripts));
        std::string id;
        {
            const std::lock_guard guard(run.mutex);
            id = run.ids[static_cast<std::size_t>(k)];
        }
        const std::string token = "s" + std::to_string(server) + "n" + std::to_string(n);
        const int op = role == Role::renaming   ? 3
                       : role == Role::updating ? 0
                                                : static_cast<int>(random() % (server == 0 ? 4u : 3u));
        std::string line;
        Change::Kind kind = Change::update;
        if (op == 0) {
            line = toolCall(n, "update_script", {{"id", id}, {"text", chaptered(token)}, {"note", token}});
        } else if (op == 1) {
            kind = Change::append;
            line = toolCall(n, "append_to_script", {{"id", id}, {"text", token}, {"note", token}});
        } else if (op == 2) {
            kind = Change::chapter;
            line = toolCall(n, "update_chapter",
                            {{"id", id}, {"chapter", std::to_string(1 + random() % 2)}, {"text", token}});
        } else {
            line = toolCall(n, "rename", {{"id", id}, {"name", "Script " + std::to_string(k) + " " + token}});
        }
        const ToolAnswer answer = toolAnswer(mcp.call(line));
        ++run.requests;
        if (answer.isError) {
            ++run.refused;  // a script renamed before it was found: nothing was acknowledged
            continue;
        }
        const std::lock_guard guard(run.mutex);
        if (op == 3) {
            ++run.renames;
            const std::optional<JSON> item = JSON::decoded(answer.text);
            run.ids[static_cast<std::size_t>(k)] = *(*item)["id"]->string();
        } else {
            run.acknowledged.push_back({k, kind, token});
        }
    }
}

// Checks that every script is one file under its own identity, at the place its last rename
// answered, and that every acknowledged change is in its text or its history; gives how many
// changes are lost.
int accountFor(const McpHome& home, const std::vector<std::string>& identities, const Traffic& run) {
    const int scriptCount = static_cast<int>(identities.size());
    // One file per script, each with its own identity: renames raced by updates make none.
    const auto files = filesByIdentity(home.scripts());
    EXPECT_EQ(files.size(), static_cast<std::size_t>(scriptCount));
    std::map<int, std::vector<std::string>> texts;
    for (int k = 0; k < scriptCount; ++k) {
        const auto it = files.find(identities[static_cast<std::size_t>(k)]);
        if (it == files.end() || it->second.size() != 1) {
            ADD_FAILURE() << "script " << k << " is not one file";
            return -1;
        }
        EXPECT_EQ(it->second.front(), home.scripts() / run.ids[static_cast<std::size_t>(k)]);
        texts[k] = allTexts(home, it->second.front());
    }
    // Every acknowledged text is the current one or in the history.
    int lost = 0;
    for (const Change& change : run.acknowledged) {
        bool found = false;
        for (const std::string& text : texts[change.script]) {
            found = change.kind == Change::update ? text == chaptered(change.token)
                                                  : text.find(change.token) != std::string::npos;
            if (found) break;
        }
        if (!found) {
            ++lost;
            ADD_FAILURE() << "lost " << change.token << " of script " << change.script;
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(leftovers(home.folder).empty());
    return lost;
}

TEST(SeveralWriters, ServersChangingTheSameScriptsLoseNoAcknowledgedChange) {
    for (const int servers : {2, 3}) {
        const McpHome home = freshHome();
        home.share(true, true);
        constexpr int scriptCount = 8;
        const std::vector<std::string> identities = makeScripts(home, scriptCount);
        Traffic run(std::chrono::milliseconds(2000));
        for (int i = 0; i < scriptCount; ++i) run.ids.push_back("Script " + std::to_string(i) + ".txt");

        std::vector<std::unique_ptr<McpProcess>> processes;
        for (int s = 0; s < servers; ++s) processes.push_back(std::make_unique<McpProcess>(home.folder));
        std::vector<std::thread> clients;
        for (int s = 0; s < servers; ++s) {
            clients.emplace_back([&, s] { drive(*processes[static_cast<std::size_t>(s)], s, run); });
        }
        for (auto& client : clients) client.join();
        for (auto& process : processes) EXPECT_EQ(process->finish(), 0);

        const int lost = accountFor(home, identities, run);
        EXPECT_GE(run.acknowledged.size(), 10u);
        std::cout << "[figures] servers=" << servers << " requests=" << run.requests
                  << " acknowledged=" << run.acknowledged.size() << " renames=" << run.renames
                  << " refused=" << run.refused << " lost=" << lost << "\n";
    }
}

// An update racing a rename by another process reaches the renamed script, and never makes a
// file under the old name.
TEST(SeveralWriters, UpdatesRacingRenamesReachTheRenamedScript) {
    const McpHome home = freshHome();
    home.share(true, true);
    const std::vector<std::string> identities = makeScripts(home, 1);
    Traffic run(std::chrono::milliseconds(1500), 5);
    run.ids.push_back("Script 0.txt");
    McpProcess renamer(home.folder), updater(home.folder);
    std::thread renaming([&] { drive(renamer, 0, run, Role::renaming); });
    drive(updater, 1, run, Role::updating);
    renaming.join();
    EXPECT_EQ(renamer.finish(), 0);
    EXPECT_EQ(updater.finish(), 0);

    EXPECT_EQ(accountFor(home, identities, run), 0);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(home.scripts())) ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_GT(run.renames, 0);
    std::cout << "[figures] renames=" << run.renames << " updates acknowledged=" << run.acknowledged.size()
              << " refused=" << run.refused << "\n";
}

// A server killed at random moments of its start and its first changes: after the next start
// nothing it was writing stays behind, the scripts are whole, and every version it wrote has its
// own label.
TEST(SeveralWriters, AWriterKilledAtRandomLeavesNothingBehindAfterARestart) {
    const McpHome home = freshHome();
    home.share(true, true);
    const std::vector<std::string> identities = makeScripts(home, 3);
    std::mt19937 random(4242);
    auto update = [](int id, int script, const std::string& token) {
        return toolCall(id, "update_script",
                        {{"id", "Script " + std::to_string(script) + ".txt"}, {"text", chaptered(token)}, {"note", token}});
    };
    // How long a server takes to start and make its first change on this machine: the kills fall
    // anywhere in twice that.
    const auto started = Clock::now();
    McpProcess probe(home.folder);
    EXPECT_FALSE(toolAnswer(probe.call(update(0, 0, "rp"))).isError);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started) * 2;
    EXPECT_EQ(probe.finish(), 0);

    int kills = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(3000);
    for (int round = 0; Clock::now() < deadline; ++round) {
        McpProcess mcp(home.folder);
        std::string burst;
        for (int i = 0; i < 40; ++i) burst += update(i, i % 3, "r" + std::to_string(round) + "i" + std::to_string(i)) + "\n";
        mcp.send(burst);
        // Somewhere in its start or in one of its changes.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<unsigned>(span.count() + 1)));
        mcp.kill();
        ++kills;
    }
    McpProcess restarted(home.folder);
    EXPECT_EQ(restarted.call(R"({"id":1,"method":"ping"})"), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(restarted.finish(), 0);

    EXPECT_EQ(leftovers(home.folder), std::vector<fs::path>{});
    const VersionStore versions{home.versions()};
    std::size_t checked = 0;
    for (int k = 0; k < 3; ++k) {
        const fs::path file = home.scripts() / ("Script " + std::to_string(k) + ".txt");
        EXPECT_EQ(ScriptIdentity::existing(file), identities[static_cast<std::size_t>(k)]);
        const std::string text = readAll(file);
        EXPECT_TRUE(text == chaptered("alpha") || text.starts_with("# One\n\nr")) << text;
        const auto listed = versions.versions(file);
        std::size_t onDisk = 0;
        const fs::path folder = home.versions() / identities[static_cast<std::size_t>(k)];
        for (const auto& e : fs::directory_iterator(fs::exists(folder) ? folder : home.folder)) {
            onDisk += fs::exists(folder) && e.path().extension() == ".txt";
        }
        EXPECT_EQ(listed.size(), onDisk);
        for (const auto& v : listed) {
            EXPECT_TRUE(v.label.starts_with("Before — r")) << v.id << " " << v.label;
            EXPECT_TRUE(versions.read(v, file).has_value()) << v.id;
            ++checked;
        }
    }
    std::cout << "[figures] kills=" << kills << " versions checked=" << checked << "\n";
}

}  // namespace
}  // namespace quillaro::testing
