#include "quillaro/core/Keychain.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SecretTool.h"
#include "quillaro/platform/Uuid.h"

extern char** environ;

namespace quillaro {
namespace {

using test::SecretTool;

// Each test has its own service: the tests run in parallel against one keyring daemon.
class KeychainTest : public ::testing::Test {
protected:
    void TearDown() override { SecretTool::clear(keychain.service); }
    Keychain keychain{"com.tovanely.Quillaro.test." + Uuid::random().text()};
};

TEST_F(KeychainTest, WriteStoresTheTrimmedTextAndUpdatesInPlace) {
    EXPECT_EQ(keychain.read(), std::nullopt);
    keychain.write("  \tsk-first-key \n");
    EXPECT_EQ(SecretTool::lookup(keychain.service), "sk-first-key");
    EXPECT_EQ(keychain.read(), "sk-first-key");

    keychain.write("sk-second-key\r\n");
    EXPECT_EQ(SecretTool::count(keychain.service), 1);
    EXPECT_EQ(SecretTool::lookup(keychain.service), "sk-second-key");
    // Another value of the same service sees the same item.
    EXPECT_EQ(Keychain(keychain.service).read(), "sk-second-key");

    // Only the ends are trimmed; inner blanks and non-ASCII text stay.
    keychain.write("\u00a0clé secrète\u2029");
    EXPECT_EQ(keychain.read(), "clé secrète");
}

TEST_F(KeychainTest, BlankWritesAndRemoveDeleteTheItem) {
    keychain.write("sk-key");
    keychain.write(" \n\t\u3000");
    EXPECT_EQ(SecretTool::count(keychain.service), 0);
    EXPECT_EQ(keychain.read(), std::nullopt);

    keychain.write("sk-key");
    keychain.remove();
    EXPECT_EQ(SecretTool::lookup(keychain.service), std::nullopt);
    EXPECT_NO_THROW(keychain.remove());  // nothing stored is no error
    EXPECT_NO_THROW(keychain.write(""));
}

TEST_F(KeychainTest, DataThatIsNotTextReadsAsNothing) {
    for (const std::string& bytes : {std::string(), std::string("\xff\xfe"), std::string("ok\xc3"), std::string("\xed\xa0\x80")}) {
        ASSERT_TRUE(SecretTool::store(keychain.service, bytes));
        EXPECT_EQ(keychain.read(), std::nullopt) << bytes;
    }
    ASSERT_TRUE(SecretTool::store(keychain.service, "  kept as stored \n"));
    EXPECT_EQ(keychain.read(), "  kept as stored \n");  // reading trims nothing
}

TEST(KeychainFailure, DescriptionNamesTheKeyringsTextOrTheStatus) {
    const Keychain::Failure withText(2, "The name org.freedesktop.secrets was not provided by any .service files");
    EXPECT_EQ(withText.status(), 2);
    EXPECT_STREQ(withText.what(),
                 "Could not use the keychain: The name org.freedesktop.secrets was not provided by any .service files");
    const Keychain::Failure bare(-25308, "");
    EXPECT_EQ(bare.userMessage(), "Could not use the keychain: status -25308");
    const Error& asError = bare;  // shown by stores as their failure text
    EXPECT_EQ(asError.userMessage(), "Could not use the keychain: status -25308");
}

// A session without a reachable Secret Service: the checks run in a child process whose session
// bus is either missing or a bare bus on which nothing provides the service.
class KeychainWithoutKeyring : public ::testing::Test {
protected:
    // Runs this test's own child branch under `command` (empty: directly) with `bus` as the
    // session bus address (empty: unset); returns the child's exit status.
    static int runChild(const std::vector<std::string>& command, const std::string& bus,
                        const std::filesystem::path& home) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::vector<std::string> args = command;
        args.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
        args.push_back(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0 &&
                entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("XDG_DATA_HOME=" + (home / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        env.push_back("QUILLARO_KEYCHAIN_CHILD=1");
        if (!bus.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    static void checkInChild() {
        const Keychain keychain("com.tovanely.Quillaro.test." + Uuid::random().text());
        EXPECT_EQ(keychain.read(), std::nullopt);
        for (auto change : {+[](const Keychain& k) { k.write("sk-key"); }, +[](const Keychain& k) { k.remove(); },
                            +[](const Keychain& k) { k.write("  "); }}) {
            try {
                change(keychain);
                ADD_FAILURE() << "a keychain change without a keyring succeeded";
            } catch (const Keychain::Failure& failure) {
                const std::string text = failure.what();
                EXPECT_EQ(text.rfind("Could not use the keychain: ", 0), 0u) << text;
                EXPECT_GT(text.size(), std::string("Could not use the keychain: ").size()) << text;
            }
        }
    }
};

TEST_F(KeychainWithoutKeyring, ReadsGiveNothingAndWritesFail) {
    if (std::getenv("QUILLARO_KEYCHAIN_CHILD")) {
        checkInChild();
        return;
    }
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    const auto home = std::filesystem::path(scratch && *scratch ? scratch : "/tmp") / ("k-" + Uuid::random().text());
    std::filesystem::create_directories(home / "data");
    std::filesystem::create_directories(home / "config");

    // No session bus at all.
    EXPECT_EQ(runChild({}, "unix:path=/nonexistent/quillaro-no-bus", home), 0);

    // A session bus on which no program provides or can be started for the Secret Service.
    const auto config = home / "bare-bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
)";
    EXPECT_EQ(runChild({"dbus-run-session", "--config-file=" + config.string(), "--"}, "", home), 0);

    // The secret was not kept anywhere else instead: the data and config folders stay empty.
    EXPECT_TRUE(std::filesystem::is_empty(home / "data"));
    EXPECT_TRUE(std::filesystem::is_empty(home / "config"));
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace quillaro
