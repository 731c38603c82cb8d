// The library shared with other processes: quillaro-mcp from the build writing the open script,
// shell commands changing the tree, and a program ended by SIGTERM while an edit waits.

#include <csignal>
#include <set>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "McpEnvironment.h"
#include "McpProcess.h"
#include "StoreTestSupport.h"
#include "quillaro/core/LibraryTree.h"
#include "quillaro/librarybrowser/DirectoryWatcher.h"

namespace quillaro::testing {
namespace {

// Members are declared in the order they need each other: `defaults` lies inside `home`'s folder,
// and `store` keeps a pointer to `defaults`, so the store has to go first.
class ProcessTest : public ::testing::Test {
protected:
    ProcessTest() : defaults(home.folder / "app-config", std::string(UserDefaults::standardDomain)) {
        // The application has to exist before a store whose events need its loop. The script is
        // written before open(), so the store starts on a library that isn't empty and adds no
        // welcome text.
        application();
        home.share(true, true);
        writeText(script(), "The assistant has not been here.");
    }
    ~ProcessTest() override { store.reset(); }

    fs::path script() const { return home.scripts() / "Talk.txt"; }
    // The clock decides how a test passes time: the system timeline runs while waitUntil() turns
    // the event loop, a ManualTimeline moves only by advanceSeconds(), which lets a test stop
    // inside the 0.5 s save wait.
    LibraryStore& open(std::shared_ptr<Timeline> clock) {
        auto services = LibraryStore::Services::real();
        services.timeline = std::move(clock);
        services.defaults = &defaults;
        defaults.set(LibraryStore::lastOpenScriptKey, "Talk.txt");
        store = std::make_unique<LibraryStore>(ScriptLibrary(home.scripts()), services);
        return *store;
    }
    ToolAnswer update(McpProcess& mcp, const std::string& text, const std::string& note) {
        return toolAnswer(mcp.call(toolCall(++calls, "update_script", {{"id", "Talk.txt"}, {"text", text}, {"note", note}})));
    }
    std::vector<std::string> versionTexts() const {
        std::vector<std::string> texts;
        for (const auto& v : store->versions().versions(script())) texts.push_back(*store->versions().read(v, script()));
        return texts;
    }
    std::set<std::string> labels() const {
        std::set<std::string> out;
        for (const auto& v : store->history()) out.insert(v.label);
        return out;
    }
    // Asks the store's tree, not the disk, so it turns true only once the store has taken in the
    // other process's change.
    bool lists(const std::string& id) const { return LibraryTree::find(id, store->items()).has_value(); }

    McpHome home = freshHome();
    UserDefaults defaults;
    std::unique_ptr<LibraryStore> store;
    int calls = 0;
};

TEST_F(ProcessTest, AnAssistantsChangeShowsWithoutBeingWrittenBack) {
    auto& store = open(Timeline::system());
    McpProcess mcp(home.folder);

    ASSERT_FALSE(update(mcp, "The assistant's text.", "tightened").isError);
    const FileStamp written = stampOf(script());

    EXPECT_TRUE(waitUntil([&] { return store.text() == "The assistant's text."; }, std::chrono::seconds(5)));
    EXPECT_TRUE(waitUntil([&] { return labels().count("Before — tightened") == 1; }));
    // More than twice the 0.5 s save wait, so a save set off by the reload would have run. The
    // stamp would show even a rewrite of the same text, which comparing texts can't.
    spin(std::chrono::milliseconds(1200));
    EXPECT_EQ(stampOf(script()), written);
    EXPECT_EQ(fileText(script()), "The assistant's text.");
    EXPECT_EQ(mcp.finish(), 0);
}

// The waiting edit wins, but the assistant's text goes into the history before it is replaced.
TEST_F(ProcessTest, AWaitingEditIsWrittenOverTheAssistantsTextWhichIsKept) {
    const auto clock = std::make_shared<ManualTimeline>();
    auto& store = open(clock);
    McpProcess mcp(home.folder);
    store.edit("My edit");
    // 0.2 s short of the save, so the assistant writes while the edit still waits.
    clock->advanceSeconds(0.3);

    ASSERT_FALSE(update(mcp, "The assistant's text.", "rewrote").isError);
    ASSERT_TRUE(waitUntil([&] { return clock->pending() == 2; }));  // the wait, and the watcher's batch
    // Restarts the wait at 0.3 s on the clock, so the save falls due at 0.8 s, just where the next
    // step of 0.5 s ends.
    store.edit("My edit, longer");
    clock->advanceSeconds(0.5);  // the batch, then the save
    EXPECT_EQ(store.text(), "My edit, longer");

    EXPECT_EQ(fileText(script()), "My edit, longer");
    const auto texts = versionTexts();
    EXPECT_EQ(texts, (std::vector<std::string>{"The assistant's text.", "The assistant has not been here."}));
    EXPECT_TRUE(labels().count("Before — rewrote"));
    EXPECT_EQ(mcp.finish(), 0);
}

// A write that failed (the file made immutable, then freed) stays waiting: the assistant's later
// change doesn't replace it, and the retry writes it, keeping the assistant's text as a version.
TEST_F(ProcessTest, AFailedEditSurvivesTheAssistantsChangeAndTheRetryWritesIt) {
    const auto clock = std::make_shared<ManualTimeline>();
    auto& store = open(clock);
    McpProcess mcp(home.folder);
    {
        // The block ends the lock before the assistant's update, which has to be able to write the
        // file.
        Immutable locked(script());
        store.edit("My edit");
        clock->advanceSeconds(0.5);
        ASSERT_TRUE(store.failure());
    }
    ASSERT_FALSE(update(mcp, "The assistant's text.", "rewrote").isError);
    // One, not two as in the test above: the failed save has left no wait of its own, so only the
    // watcher's batch is pending and save() below is what retries.
    ASSERT_TRUE(waitUntil([&] { return clock->pending() == 1; }));
    clock->advanceSeconds(0.5);
    EXPECT_EQ(store.text(), "My edit");
    EXPECT_TRUE(store.hasPendingEdit("Talk.txt"));

    store.save();
    EXPECT_EQ(fileText(script()), "My edit");
    EXPECT_EQ(store.failure(), std::nullopt);
    const auto texts = versionTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "The assistant's text.");
    EXPECT_EQ(mcp.finish(), 0);
}

TEST_F(ProcessTest, FoldersAndScriptsMadeOrMovedInByAnotherProcessAppear) {
    auto& store = open(Timeline::system());
    const auto scripts = home.scripts().string();
    ASSERT_EQ(test::run("mkdir " + test::shellQuoted(scripts + "/Talks")).status, 0);
    ASSERT_TRUE(waitUntil([&] { return lists("Talks"); }));
    // The new folder is watched now: a script written into it later shows too.
    ASSERT_EQ(test::run("printf intro > " + test::shellQuoted(scripts + "/Talks/Intro.txt")).status, 0);
    EXPECT_TRUE(waitUntil([&] { return lists("Talks/Intro.txt"); }));
    // Both folders come from one command, so Deepest may exist before Deeper is watched; the store
    // has to look inside a new folder as well as watch it.
    ASSERT_EQ(test::run("mkdir -p " + test::shellQuoted(scripts + "/Talks/Deeper/Deepest")).status, 0);
    ASSERT_TRUE(waitUntil([&] { return lists("Talks/Deeper/Deepest"); }));
    ASSERT_EQ(test::run("printf deep > " + test::shellQuoted(scripts + "/Talks/Deeper/Deepest/End.txt")).status, 0);
    EXPECT_TRUE(waitUntil([&] { return lists("Talks/Deeper/Deepest/End.txt"); }));

    // A text written beside its place and renamed into it, the way editors save.
    ASSERT_EQ(test::run("printf 'Saved by an editor.' > " + test::shellQuoted(scripts + "/.Talk.txt.swp") + " && mv " +
                        test::shellQuoted(scripts + "/.Talk.txt.swp") + " " + test::shellQuoted(scripts + "/Talk.txt"))
                  .status,
              0);
    EXPECT_TRUE(waitUntil([&] { return store.text() == "Saved by an editor."; }));
    EXPECT_EQ(store.selection(), "Talk.txt");
}

int inotifyDescriptors() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // A descriptor closed during the walk gives an error and an empty path, which doesn't
        // match, instead of an exception.
        std::error_code error;
        if (fs::read_symlink(entry.path(), error).string() == "anon_inode:inotify") ++count;
    }
    return count;
}

TEST_F(ProcessTest, StartingTwiceLeavesOneWatch) {
    const int before = inotifyDescriptors();
    auto& store = open(Timeline::system());
    EXPECT_EQ(inotifyDescriptors(), before + 1);
    store.startWatching();
    EXPECT_EQ(inotifyDescriptors(), before + 1);
    writeText(home.scripts() / "New.txt", "new");
    EXPECT_TRUE(waitUntil([&] { return lists("New.txt"); }));
    // `this->` because the local reference hides the member; that reference is dead after this
    // line.
    this->store.reset();
    EXPECT_EQ(inotifyDescriptors(), before);
}

// The program's end by SIGTERM (a logout) writes the edit it was waiting to write.
TEST_F(ProcessTest, APendingEditIsWrittenWhenTheProgramIsTerminated) {
    int out[2];
    // Close-on-exec keeps both original pipe ends out of the child; the copy that adddup2 makes as
    // its standard output doesn't inherit the flag and stays open.
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    McpEnvironment environment(home.folder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char program[] = QUILLARO_STORE_CHILD;
    char id[] = "Talk.txt";
    char text[] = "Typed just before logging out.";
    char* argv[] = {program, id, text, nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, program, &actions, nullptr, argv, environment.envp()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // The parent's write end is closed by now, so if the child dies before its newline, read()
    // returns 0 and the loop ends instead of hanging.
    std::string said;
    char c;
    while (said.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) said += c;
    ::close(out[0]);
    ASSERT_EQ(said, "ready\n");
    // Still the old text: the edit is waiting in the child when the signal goes out.
    EXPECT_EQ(fileText(script()), "The assistant has not been here.");
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A process killed by SIGTERM's default action would fail WIFEXITED; exit code 0 means the
    // child handled the signal and ended by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fileText(script()), "Typed just before logging out.");
}

}  // namespace
}  // namespace quillaro::testing
