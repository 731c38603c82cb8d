/*
 * Checks a settings store kept as one JSON file per domain and shared by several processes. Most
 * tests write through one UserDefaults and read through another, or look at the file's bytes, so
 * that a value held only in memory can't pass for a stored one. The rest put something bad at the
 * path: broken JSON, a folder, a FIFO, a file without permissions. There the two things to watch
 * are what stays on disk and what the instance still answers for this run.
 */
#include "quillaro/platform/UserDefaults.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are. A file that can't be opened gives an empty string, just as an empty
// file does.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(UserDefaults, StandardDomainLivesInTheConfigFolder) {
    test::ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(UserDefaults::standardFolder(), fs::path("/srv/config/quillaro"));
    UserDefaults defaults(UserDefaults::standardFolder(), std::string(UserDefaults::standardDomain));
    EXPECT_EQ(defaults.path(), fs::path("/srv/config/quillaro/com.tovanely.Quillaro.json"));
}

TEST(UserDefaults, KeepsEveryJsonTypeAndAnswersTypedReads) {
    test::ScratchFolder scratch;
    const auto folder = scratch.path() / "quillaro";  // created by the first write
    {
        // The block ends this instance before the next one is made, so the reads below can't be
        // served from its memory.
        UserDefaults defaults(folder, "com.example.Test");
        defaults.set("mcpEnabled", true);
        defaults.set("editorTextSize", 17);
        defaults.set("paneWidth", 280.5);
        defaults.set("recordingMode", "cameraAndScript");
        defaults.set("colourPresets", Json::array({Json{{"name", "Night"}}}));
        defaults.set("appearanceSections", Json{{"colours", true}});
        defaults.set("gone", 1);
        defaults.remove("gone");
        // Removing a key that was not set is no error.
        defaults.remove("neverThere");
    }
    // A new instance, as in the other process, reads what the file holds.
    UserDefaults defaults(folder, "com.example.Test");
    EXPECT_EQ(defaults.boolValue("mcpEnabled"), true);
    EXPECT_EQ(defaults.integerValue("editorTextSize"), 17);
    // An integer can be read as a number, 17 as 17.0, but 280.5 is not cut down to an integer.
    EXPECT_EQ(defaults.numberValue("editorTextSize"), 17.0);
    EXPECT_EQ(defaults.numberValue("paneWidth"), 280.5);
    EXPECT_EQ(defaults.integerValue("paneWidth"), std::nullopt);  // not a whole number
    EXPECT_EQ(defaults.stringValue("recordingMode"), "cameraAndScript");
    EXPECT_EQ(defaults.value("colourPresets"), Json::array({Json{{"name", "Night"}}}));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(defaults.value("appearanceSections"), (Json{{"colours", true}}));
    EXPECT_FALSE(defaults.contains("gone"));

    // Typed reads of another type give nothing rather than a converted value.
    EXPECT_EQ(defaults.boolValue("editorTextSize"), std::nullopt);
    EXPECT_EQ(defaults.stringValue("mcpEnabled"), std::nullopt);
    EXPECT_EQ(defaults.numberValue("recordingMode"), std::nullopt);
    EXPECT_EQ(defaults.integerValue("missing"), std::nullopt);

    // The file is one JSON object with the keys in the order they were first written.
    const Json onDisk = json::parse(fileText(defaults.path()));
    std::vector<std::string> keys;
    // Collected in the document's own order. The key that was set and then removed must not show
    // up.
    for (const auto& item : onDisk.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mcpEnabled", "editorTextSize", "paneWidth", "recordingMode",
                                              "colourPresets", "appearanceSections"}));
    EXPECT_EQ(defaults.dictionary(), onDisk);
}

TEST(UserDefaults, ReadsSeeChangesOfAnotherWriterAtOnce) {
    test::ScratchFolder scratch;
    // Two instances on the same folder and domain behave like two programs that share the
    // settings.
    UserDefaults app(scratch.path(), "com.example.Test");
    UserDefaults cli(scratch.path(), "com.example.Test");
    // Read before the file exists, so the next read also shows that an earlier "nothing there" is
    // not held on to.
    EXPECT_FALSE(cli.contains("mcpEnabled"));
    app.set("mcpEnabled", true);
    EXPECT_EQ(cli.boolValue("mcpEnabled"), true);
    cli.set("mcpAllowsWrites", false);
    app.set("mcpEnabled", false);  // same size as before: the bytes, not the size, tell the change
    EXPECT_EQ(cli.boolValue("mcpEnabled"), false);
    // The write just above came from the app's instance, yet the key added by the other one is
    // still there: a write changes its own key in the current document instead of storing an older
    // copy.
    EXPECT_EQ(app.boolValue("mcpAllowsWrites"), false);

    // An edit by hand is seen as well.
    std::ofstream(app.path()) << R"({"mcpEnabled": true})";
    EXPECT_EQ(app.boolValue("mcpEnabled"), true);
    // The edit replaced the whole text, so a key it left out is gone for the instance as well,
    // even though it answered for that key a moment ago.
    EXPECT_FALSE(app.contains("mcpAllowsWrites"));
}

// Storing what the file holds already replaces nothing: the same file (an edit by hand keeps its
// own layout), while a real change, or a removal, still writes a new one.
TEST(UserDefaults, StoringTheValueItHoldsAlreadyLeavesTheFileAlone) {
    test::ScratchFolder scratch;
    UserDefaults defaults(scratch.path(), "com.example.Test");
    // The inode number tells a file left alone from one replaced by a new file, even when the
    // bytes are equal. It gives 0 when there is no file, hence the assertion on the first value.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(defaults.path().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    // Removing from a document that does not exist must not create one.
    defaults.remove("lastOpenScript");
    EXPECT_FALSE(fs::exists(defaults.path()));
    defaults.set("lastOpenScript", "Notes/Talk.txt");
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    defaults.set("lastOpenScript", "Notes/Talk.txt");
    EXPECT_EQ(inode(), first);

    const std::string byHand = "{\"lastOpenScript\":\"Notes/Talk.txt\", \"editorTextSize\": 21}";
    // The stream truncates and rewrites the existing file, so the inode is still the first one
    // when the real change below is checked.
    std::ofstream(defaults.path()) << byHand;
    // The same value as in the hand-written text. Writing it again would lose the missing space
    // after the first colon, which the comparison of the text would show.
    defaults.set("editorTextSize", 21);
    EXPECT_EQ(fileText(defaults.path()), byHand);

    defaults.set("editorTextSize", 24);
    EXPECT_NE(inode(), first);
    // A new instance has to get the value from the file.
    EXPECT_EQ(UserDefaults(scratch.path(), "com.example.Test").numberValue("editorTextSize"), 24);
    const ino_t second = inode();
    defaults.remove("editorTextSize");
    EXPECT_NE(inode(), second);
    EXPECT_FALSE(UserDefaults(scratch.path(), "com.example.Test").contains("editorTextSize"));
}

TEST(UserDefaults, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
    test::ScratchFolder scratch;
    constexpr int keysPerProcess = 100;
    // The pipe is a starting gate: nothing is written to it, and the children's reads return when
    // its last write end closes. That is why each child first closes its own copy.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* prefix : {"app", "cli"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char byte;
            (void)!::read(go[0], &byte, 1);  // both start together when the parent closes the pipe
            int status = 0;
            try {
                // Made after the fork, so the two processes share the file and its lock but no
                // state in memory.
                UserDefaults defaults(scratch.path(), "com.example.Test");
                for (int i = 0; i < keysPerProcess; ++i) defaults.set(prefix + std::to_string(i), i);
            } catch (...) {
                // An exception must not leave this block, or the child would carry on as a second
                // copy of the test run. It is turned into an exit status that the parent checks,
                // and _exit skips the destructors, so the child does not delete the scratch folder
                // either.
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    UserDefaults defaults(scratch.path(), "com.example.Test");
    // 2 * 100 = 200 keys. If both processes read the same document and then wrote in turn, the
    // later write would drop the other's new key and the count would fall short.
    EXPECT_EQ(defaults.dictionary().size(), std::size_t(2 * keysPerProcess));
    for (int i = 0; i < keysPerProcess; ++i) {
        EXPECT_EQ(defaults.integerValue("app" + std::to_string(i)), i);
        EXPECT_EQ(defaults.integerValue("cli" + std::to_string(i)), i);
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        // The lock file may stay beside the document; anything else in the folder is a leftover of
        // a write.
        EXPECT_TRUE(entry.path().filename() == "com.example.Test.json" ||
                    entry.path().filename() == "com.example.Test.json.lock")
            << entry.path();
    }
}

TEST(UserDefaults, CorruptDocumentIsMovedAsideWithATimeStamp) {
    test::ScratchFolder scratch;
    auto clock = std::make_shared<ManualClock>(json::dateFromSeconds1970(1781618400));  // 2026-06-16 14:00:00 UTC
    UserDefaults defaults(scratch.path(), "com.example.Test", clock);
    const auto aside = scratch.path() / "com.example.Test.json.corrupt-20260616T140000Z";

    // The first text is cut off in the middle of a value. The second is valid JSON but an array,
    // and a settings document has to be an object, so both count as corrupt.
    for (const std::string& bad : {std::string("{\"mcpEnabled\": tru"), std::string("[1, 2]")}) {
        std::ofstream(defaults.path()) << bad;
        EXPECT_EQ(defaults.dictionary(), Json::object()) << bad;  // reading never moves or changes it
        EXPECT_EQ(fileText(defaults.path()), bad);
        // The first write is what moves the bad file aside. It then starts from an empty document,
        // so the new key stands alone.
        defaults.set("editorTextSize", 15);
        EXPECT_EQ(defaults.dictionary(), (Json{{"editorTextSize", 15}}));
    }
    // Both bad files are kept, the second beside the first within the same second.
    EXPECT_EQ(fileText(aside), "{\"mcpEnabled\": tru");
    // The clock stands still, so the second round finds the stamped name taken and adds "-2"
    // instead of overwriting the first bad file.
    EXPECT_EQ(fileText(aside.string() + "-2"), "[1, 2]");
}

TEST(UserDefaults, FailedWritesThrowAndLeaveTheDocumentAlone) {
    test::ScratchFolder scratch;
    UserDefaults defaults(scratch.path(), "com.example.Test");
    defaults.set("paneWidth", 200);
    const std::string before = fileText(defaults.path());

    EXPECT_THROW(defaults.set("paneWidth", std::nan("")), JsonError);
    // An infinity nested in an array is refused just like a NaN at the top.
    EXPECT_THROW(defaults.set("sizes", Json::array({1.0, INFINITY})), JsonError);
    EXPECT_EQ(fileText(defaults.path()), before);
    // A value that JSON can't hold is dropped from memory too. This differs from the failed write
    // below, where the value is valid and stays for the run.
    EXPECT_EQ(defaults.integerValue("paneWidth"), 200);

    // A folder that cannot be made (its parent is a file) fails with the settings' error.
    std::ofstream(scratch.path() / "plain-file") << "x";
    UserDefaults unwritable(scratch.path() / "plain-file" / "quillaro", "com.example.Test");
    EXPECT_THROW(unwritable.set("paneWidth", 1), UserDefaultsError);
    EXPECT_FALSE(fs::exists(scratch.path() / "plain-file" / "quillaro"));
    EXPECT_EQ(unwritable.dictionary(), (Json{{"paneWidth", 1}})) << "kept for this run";
    // With no problem recorded the fallback is an empty text, in which the search finds nothing,
    // so the check fails as it should.
    EXPECT_NE(unwritable.problem().value_or("").find("plain-file/quillaro"), std::string::npos);
}

// A path that holds no readable document: reads never block, nothing replaces what is there, the
// changes of this run hold in memory, and the problem is told once with the file and the reason.
TEST(UserDefaults, APathThatIsNoReadableFileKeepsThisRunsSettingsAndTellsOnce) {
    struct Case {
        const char* what;
        // Puts the obstacle at the document's path. An assertion inside such a function returns
        // from that function alone, not from the test.
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder, not a file"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
    };
    for (const auto& c : cases) {
        test::ScratchFolder scratch;
        UserDefaults defaults(scratch.path(), "com.example.Test");
        c.make(defaults.path());
        std::vector<std::string> told;
        // Set before the first read, since that read is already enough to find the problem and
        // tell it.
        defaults.setProblemHandler([&](const std::string& problem) { told.push_back(problem); });

        EXPECT_EQ(defaults.dictionary(), Json::object()) << c.what;  // returns: a FIFO would block here
        // The call throws because nothing was stored, but the new value is what later reads
        // return. A caller that catches the error can go on with the setting for this run.
        EXPECT_THROW(defaults.set("appearance", "dark"), UserDefaultsError) << c.what;
        EXPECT_EQ(defaults.stringValue("appearance"), "dark") << c.what;
        EXPECT_THROW(defaults.set("editorTextSize", 17), UserDefaultsError);
        // The second failed change adds to the first one instead of starting again from the empty
        // document.
        EXPECT_EQ(defaults.dictionary(), (Json{{"appearance", "dark"}, {"editorTextSize", 17}})) << c.what;
        // Asks for the type without opening the path, which for a FIFO could block.
        EXPECT_EQ(fs::symlink_status(defaults.path()).type(),
                  std::string(c.what) == "folder" ? fs::file_type::directory : fs::file_type::fifo);

        const std::string expected = "The settings file " + defaults.path().string() + " can't be read (" + c.reason + ")";
        // By now there have been three reads and two failed writes, but one message.
        EXPECT_EQ(told, std::vector<std::string>{expected}) << "once, not once a read or a change";
        EXPECT_EQ(defaults.problem(), expected);
    }
}

TEST(UserDefaults, AnUnreadableDocumentIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    test::ScratchFolder scratch;
    UserDefaults defaults(scratch.path(), "com.example.Test");
    defaults.set("mcpEnabled", true);
    // With no permissions the document can be neither read nor merged. Replacing it would need
    // rights on the folder only, so the refusal has to come from the store itself.
    fs::permissions(defaults.path(), fs::perms::none);
    EXPECT_THROW(defaults.set("paneWidth", 1), UserDefaultsError);
    // Given back so that the test can read the file: the old key has to be there, and the refused
    // one must not be.
    fs::permissions(defaults.path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(json::parse(fileText(defaults.path())), (Json{{"mcpEnabled", true}}));
}

}  // namespace
}  // namespace quillaro
