// The assistant-access store over real configuration files in a home of the test's own.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>

#include "CameraTestSupport.h"
#include "EnvironmentFixture.h"
#include "quillaro/mcp/ClaudeConfigFile.h"
#include "quillaro/mcp/McpTexts.h"
#include "quillaro/platform/Json.h"
#include "quillaro/shell/ClientRowLook.h"
#include "quillaro/shell/ShellTexts.h"
#include "support/AssistantHome.h"

using namespace quillaro;
using namespace quillaro::testing;

namespace {

using Client = MCPStore::Client;
using State = ClientRowLook::State;

// States are read through ClientRowLook and not from the store alone, so these tests also cover
// how a store's answers become the state of a row.
struct MCPStoreFixture : ::testing::Test, AssistantHome {
    // The application object has to exist before a test body makes a store or starts a process.
    MCPStoreFixture() { test::ensureApplication(); }

    std::filesystem::path claudeFile() const { return locations().claudeFile(); }
    std::filesystem::path codexFile() const { return locations().codexFile(); }
    static State stateOf(const MCPStore& store, Client client) { return ClientRowLook::of(store, client).state; }
};

// Sets or clears a file attribute through the shell; "+i" makes a folder immutable, which stops
// even root, unlike permission bits. Changing it needs the matching privilege and a file system
// that supports it. The path stands in single quotes, so it may hold spaces but no single quote. A
// failed assertion returns from this helper only, and the calling test goes on.
void chattr(const std::string& flag, const std::filesystem::path& path) {
    ASSERT_EQ(std::system(("chattr " + flag + " '" + path.string() + "'").c_str()), 0);
}

}  // namespace

TEST_F(MCPStoreFixture, EachClientShowsTheStateItsFilesHold) {
    struct Case {
        const char* name;
        Client client;
        // Prepares the home that the loop makes for its row, not the fixture's own.
        std::function<void(AssistantHome&)> arrange;
        State state;
    };
    // Taken from the fixture although each row gets another home: the setUp rows match only
    // because the helper has the same path in every AssistantHome.
    const std::string here = helper->string();
    const Case cases[] = {
        {"no Claude folder", Client::claude, [](AssistantHome&) {}, State::notInstalled},
        {"a Claude folder without a file", Client::claude, [](AssistantHome& h) { h.installClaude(); }, State::notSetUp},
        {"a Claude file naming this copy beside another server", Client::claude,
         [here](AssistantHome& h) {
             // The first raw string ends just after the command's opening quote and the last one
             // begins with its closing quote, so the path lands between them unescaped. It must
             // therefore hold no quote or backslash.
             write(h.locations().claudeFile(),
                   R"({"mcpServers":{"other":{"command":"/bin/other"},"quillaro":{"args":[],"command":")" + here +
                       R"("}},"theme":"dark"})");
         },
         State::setUp},
        {"a Claude file naming a moved copy", Client::claude,
         [](AssistantHome& h) {
             // The entry has the right name, so its command alone decides: a path other than the
             // helper's means a moved copy.
             write(h.locations().claudeFile(), R"({"mcpServers":{"quillaro":{"args":[],"command":"/old/quillaro-mcp"}}})");
         },
         State::movedCopy},
        {"a Claude file that is not JSON", Client::claude,
         [](AssistantHome& h) { write(h.locations().claudeFile(), "{ not json"); }, State::notSetUp},
        {"no .codex and no codex program", Client::chatGPT, [](AssistantHome&) {}, State::notInstalled},
        {"a codex file on the PATH that cannot run", Client::chatGPT,
         [](AssistantHome& h) { write(h.programs / "codex", "#!/bin/sh\n"); }, State::notInstalled},
        {"the codex program on the PATH", Client::chatGPT,
         [](AssistantHome& h) {
             write(h.programs / "codex", "#!/bin/sh\n");
             // The execute permission is the only difference from the row before, and it turns
             // notInstalled into notSetUp.
             std::filesystem::permissions(h.programs / "codex", std::filesystem::perms::owner_all);
         },
         State::notSetUp},
        {"a Codex table naming this copy", Client::chatGPT,
         [here](AssistantHome& h) {
             write(h.locations().codexFile(),
                   "model = \"o4\"\n\n[mcp_servers.quillaro]\nargs = []\ncommand = \"" + here + "\"\n");
         },
         State::setUp},
        {"a Codex table naming a moved copy", Client::chatGPT,
         [](AssistantHome& h) {
             write(h.locations().codexFile(), "[mcp_servers.quillaro]\nargs = []\ncommand = \"/old/quillaro-mcp\"\n");
         },
         State::movedCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each row, so that no file or program of an earlier row changes the state
        // of a later one.
        AssistantHome home;
        c.arrange(home);
        const MCPStore store(home.services());
        EXPECT_EQ(stateOf(store, c.client), c.state);
        // Both answers are false for notInstalled and notSetUp, and at most one is true for the
        // other states.
        EXPECT_EQ(store.isPointingHere(c.client), c.state == State::setUp);
        EXPECT_EQ(store.pointsElsewhere(c.client), c.state == State::movedCopy);
    }
}

TEST_F(MCPStoreFixture, SetUpAndRemoveMoveARowBetweenItsStatesKeepingEveryOtherEntry) {
    installClaude();
    installCodex();
    write(claudeFile(), R"({"mcpServers":{"other":{"command":"/bin/other"}},"theme":"dark"})");
    write(codexFile(), "# mine\nmodel = \"o4\"\n");
    MCPStore store(services());
    int revisions = 0;
    // Counted beside revision(), so that a number raised without a signal, or a signal sent
    // without a raise, shows at the end.
    QObject::connect(&store, &MCPStore::revisionChanged, [&] { ++revisions; });
    for (const Client client : allCases<Client>()) {
        SCOPED_TRACE(std::string(rawValue(client)));
        EXPECT_EQ(stateOf(store, client), State::notSetUp);
        store.setUp(client);
        EXPECT_EQ(stateOf(store, client), State::setUp);
        EXPECT_EQ(store.failure(), std::nullopt);
    }
    // The file comes back as compact JSON with a newline at its end, which the input lacked. The
    // other server and the theme keep their values.
    EXPECT_EQ(read(claudeFile()), R"({"mcpServers":{"other":{"command":"/bin/other"},"quillaro":{"args":[],"command":")" +
                                      helper->string() + R"("}},"theme":"dark"})" + "\n");
    // The table is appended after one blank line, and the comment and the model line stay as they
    // were.
    EXPECT_EQ(read(codexFile()),
              "# mine\nmodel = \"o4\"\n\n[mcp_servers.quillaro]\nargs = []\ncommand = \"" + helper->string() + "\"\n");

    for (const Client client : allCases<Client>()) store.remove(client);
    EXPECT_EQ(stateOf(store, Client::claude), State::notSetUp);
    EXPECT_EQ(stateOf(store, Client::chatGPT), State::notSetUp);
    EXPECT_EQ(read(claudeFile()), R"({"mcpServers":{"other":{"command":"/bin/other"}},"theme":"dark"})" "\n");
    // Removal takes the blank line away together with the table, so the text equals the one
    // written at the start of the test.
    EXPECT_EQ(read(codexFile()), "# mine\nmodel = \"o4\"\n");
    // Two clients, each set up once and removed once, make four revisions.
    EXPECT_EQ(store.revision(), 4);
    EXPECT_EQ(revisions, 4);
}

TEST_F(MCPStoreFixture, AMovedCopyIsReplacedBySettingUpAgain) {
    // The configuration file alone is enough for the row to have a state; installCodex() is not
    // called here.
    write(codexFile(), "[mcp_servers.quillaro]\nargs = []\ncommand = \"/old/quillaro-mcp\"\n");
    MCPStore store(services());
    ASSERT_EQ(stateOf(store, Client::chatGPT), State::movedCopy);
    store.setUp(Client::chatGPT);
    EXPECT_EQ(stateOf(store, Client::chatGPT), State::setUp);
    // The whole text is compared, so a second table added beside the old one would fail.
    EXPECT_EQ(read(codexFile()), "[mcp_servers.quillaro]\nargs = []\ncommand = \"" + helper->string() + "\"\n");
}

TEST_F(MCPStoreFixture, AFileThatDoesNotParseIsNeverReplacedAndItsErrorIsTheFailure) {
    installCodex();
    // Each file is broken in its own format, so one client shows the failure of setting up and the
    // other that of removing.
    write(claudeFile(), "{ not json");
    write(codexFile(), "model = \n");
    MCPStore store(services());
    store.setUp(Client::claude);
    EXPECT_EQ(store.failure(), mcptext::claudeNotJSON(claudeFile().string()));
    // Removing has to read the table out of the file too, so it fails on the same broken text as
    // setting up would.
    store.remove(Client::chatGPT);
    ASSERT_TRUE(store.failure());
    // Only a part of the message is compared, and the typographic apostrophe belongs to it: a
    // straight one would not match.
    EXPECT_NE(store.failure()->find("isn’t valid TOML"), std::string::npos) << *store.failure();
    EXPECT_EQ(read(claudeFile()), "{ not json");
    EXPECT_EQ(read(codexFile()), "model = \n");
    // Attempts are counted even when they fail: one failed set-up and one failed removal make 2.
    EXPECT_EQ(store.revision(), 2);
}

TEST_F(MCPStoreFixture, AFolderThatRefusesTheFileShowsItsErrorUntilTheNextSuccess) {
    installClaude();
    // An immutable folder takes no new file, so the store fails while writing and not while
    // reading.
    chattr("+i", locations().claudeFolder());
    MCPStore store(services());
    int failureChanges = 0;
    QObject::connect(&store, &MCPStore::failureChanged, [&] { ++failureChanges; });
    store.setUp(Client::claude);
    // Kept now, because the checks wait until the folder is writable again.
    const std::optional<std::string> refused = store.failure();
    store.setUp(Client::claude);
    // Cleared before the first assertion. An ASSERT that failed earlier would leave the test with
    // the folder still immutable, and it could then not be deleted.
    chattr("-i", locations().claudeFolder());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("claude_desktop_config.json"), std::string::npos) << *refused;
    EXPECT_EQ(failureChanges, 1) << "the same text twice notifies once";
    EXPECT_FALSE(std::filesystem::exists(claudeFile()));
    // Both refused attempts count, although the second one did not change the failure.
    EXPECT_EQ(store.revision(), 2);
    EXPECT_EQ(stateOf(store, Client::claude), State::notSetUp);

    store.setUp(Client::claude);
    EXPECT_EQ(store.failure(), std::nullopt);
    // The two changes are from no failure to the refusal, and from the refusal back to none after
    // the success.
    EXPECT_EQ(failureChanges, 2);
    EXPECT_EQ(stateOf(store, Client::claude), State::setUp);
}

TEST_F(MCPStoreFixture, WithoutTheHelperNothingIsSetUpButRemovalStillWorks) {
    installClaude();
    write(claudeFile(), R"({"mcpServers":{"quillaro":{"args":[],"command":"/opt/Quillaro/bin/quillaro-mcp"}}})");
    // Emptied before services() is called, so that the store is made without a helper.
    helper.reset();
    MCPStore store(services());
    EXPECT_FALSE(store.isPointingHere(Client::claude));
    // With no helper there is nothing for a command to match, so an existing entry counts as
    // pointing elsewhere.
    EXPECT_TRUE(store.pointsElsewhere(Client::claude));
    store.setUp(Client::claude);
    EXPECT_EQ(store.failure(), ShellTexts::missingHelper);
    // Unlike a write that fails, a set-up without a helper stops before it counts as an attempt:
    // the failure is set but the revision stays at 0.
    EXPECT_EQ(store.revision(), 0);
    EXPECT_EQ(read(claudeFile()), R"({"mcpServers":{"quillaro":{"args":[],"command":"/opt/Quillaro/bin/quillaro-mcp"}}})");
    // A missing Codex file is left alone.
    store.remove(Client::chatGPT);
    EXPECT_FALSE(std::filesystem::exists(codexFile()));
    store.remove(Client::claude);
    EXPECT_EQ(store.failure(), std::nullopt);
    // Both removals count, including the one that found no file; the set-up before them does not.
    EXPECT_EQ(store.revision(), 2);
    // The server map stays behind as an empty object when its last entry goes.
    EXPECT_EQ(read(claudeFile()), R"({"mcpServers":{}})" "\n");
}

TEST_F(MCPStoreFixture, TheSwitchesWriteTheirOwnKeyOnEveryAssignmentAndNotifyOnlyChanges) {
    MCPStore fresh(services());
    EXPECT_FALSE(fresh.isEnabled());
    EXPECT_FALSE(fresh.allowsWrites());
    EXPECT_EQ(defaults.dictionary(), Json::object()) << "nothing is written at creation";

    // Stored before the second store is made, which must start with writing allowed without
    // announcing it as a change.
    defaults.set(MCPStore::allowsWritesKey, true);
    MCPStore store(services());
    std::vector<bool> heard;
    QObject::connect(&store, &MCPStore::isEnabledChanged, [&](bool on) { heard.push_back(on); });
    QObject::connect(&store, &MCPStore::allowsWritesChanged, [&](bool) { ADD_FAILURE() << "writes changed"; });
    store.setEnabled(true);
    store.setEnabled(false);
    // Taking the key away makes the next assignment visible in the defaults: without this, the
    // false from the line before would still be there.
    defaults.remove(MCPStore::enabledKey);
    store.setEnabled(false);
    // Three assignments give two signals: true, then false, and nothing for the second false,
    // which changes no value.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(defaults.boolValue(MCPStore::enabledKey), false) << "written again, unchanged";
    EXPECT_EQ(defaults.boolValue(MCPStore::allowsWritesKey), true);
    EXPECT_TRUE(store.allowsWrites());
}

TEST_F(MCPStoreFixture, TheLocationsFollowTheEnvironment) {
    test::ScopedEnvironment environment;
    environment.set("HOME", home.string());
    // The two clients follow different variables: Claude's file lies under this folder, while
    // Codex's lies under HOME.
    environment.set("XDG_CONFIG_HOME", config.string());
    environment.set("PATH", programs.string() + ":/usr/bin");
    // Has to come after the assignments above, since it takes the environment as it is at the
    // call.
    const MCPClientConfig current = MCPClientConfig::current();
    EXPECT_EQ(current.claudeFile(), config / "Claude" / "claude_desktop_config.json");
    EXPECT_EQ(current.codexFile(), home / ".codex" / "config.toml");
    EXPECT_EQ(current.searchPath, programs.string() + ":/usr/bin");
}

TEST_F(MCPStoreFixture, TheWrittenCommandStartsTheRealServerWhichAnswers) {
    // The other tests only compare the helper's path, but here it has to be a program that starts.
    // It is set before services() so that the store writes this path.
    helper = std::filesystem::path(QUILLARO_MCP_PROGRAM);
    installClaude();
    MCPStore store(services());
    // Switched on before the server starts: the tool list at the end is expected to hold something
    // because sharing is on.
    store.setEnabled(true);
    store.setUp(Client::claude);
    // Read back from the file, so the program started below is the one the written entry names.
    // Its arguments must be empty, as start() is given none.
    const Json entry = json::parse(read(claudeFile()))["mcpServers"]["quillaro"];
    ASSERT_EQ(entry["args"], Json::array());

    QProcess server;
    // Starts from the real environment and replaces three folders, so the server keeps what it
    // needs to run but works in the test's home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((folder / "data").string()));
    server.setProcessEnvironment(environment);
    server.start(QString::fromStdString(entry["command"].get<std::string>()), {});
    ASSERT_TRUE(server.waitForStarted(10'000));
    // Sends one request as a line and waits for one line in return. Output can arrive in pieces,
    // so it waits until a whole line is there. A timeout or an ended server also leaves the loop,
    // and parsing whatever was read then fails.
    const auto call = [&server](const QByteArray& line) {
        server.write(line + "\n");
        while (!server.canReadLine() && server.waitForReadyRead(10'000)) {
        }
        return json::parse(server.readLine().toStdString());
    };
    const Json answer = call(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
    const Json tools = call(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    // Closing its input tells the server that no more requests will come, so that it can finish by
    // itself within the wait.
    server.closeWriteChannel();
    EXPECT_TRUE(server.waitForFinished(10'000));
    EXPECT_EQ(answer["id"], 1);
    EXPECT_EQ(answer["result"]["serverInfo"]["name"], "quillaro") << json::dump(answer);
    EXPECT_FALSE(tools["result"]["tools"].empty()) << "sharing is on, as the store wrote it: " << json::dump(tools);
}
