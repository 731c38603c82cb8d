/*
 * Checks what the logger hands to a sink and what it writes to standard error without one. The
 * fixture lowers the threshold to info and captures records in a vector, then puts the defaults
 * back. The last test needs those defaults, so it does without the fixture and logs from a forked
 * child whose standard error is a pipe.
 */
#include "quillaro/platform/Logger.h"

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

struct Captured {
    LogLevel level;
    std::string category;
    std::string message;
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::setThreshold(LogLevel::info);
        Logger::setSink([this](const Logger::Record& r) {
            // Copied into strings, so a captured entry does not depend on how long the record's
            // own text lives.
            records.push_back({r.level, std::string(r.category), std::string(r.message)});
        });
    }
    void TearDown() override {
        // The sink captures the fixture, so it has to go before the fixture does.
        Logger::setSink({});
        Logger::setThreshold(LogLevel::notice);
    }
    std::vector<Captured> records;
};

// Counts how often it was formatted, to show that dropped records cost nothing.
struct Expensive {
    int* formatted;
};
std::ostream& operator<<(std::ostream& out, const Expensive& e) {
    ++*e.formatted;
    return out << "expensive";
}

TEST_F(LoggerTest, RecordsCarryCategoryAndLevelAndDropBelowTheThreshold) {
    const Logger log("link");
    int formatted = 0;
    log.debug("not shown ", Expensive{&formatted});
    // Numbers, a character and a streamable type are joined in order without added separators;
    // this is the one formatting that the counter below expects.
    log.info("peer ", 3, " of ", 4.5, ' ', Expensive{&formatted});
    log.fault("stopped");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::info);
    EXPECT_EQ(records[0].category, "link");
    EXPECT_EQ(records[0].message, "peer 3 of 4.5 expensive");
    EXPECT_EQ(records[1].level, LogLevel::fault);
    EXPECT_EQ(formatted, 1);
}

TEST_F(LoggerTest, SecretsAreRedactedAndControlCharactersEscaped) {
    const Logger log("ai");
    const std::string key = "sk-proj-abcdefghijklmnopqrstuvwxyz";
    log.notice("saved key ", redacted(key), " for ", redacted(42));
    log.notice("file \"a\nfake line\" \x1b[31m");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "saved key <private> for <private>");
    // The newline becomes a backslash and an n, so one message can't pass for two log lines.
    // Quotes stay as they are.
    EXPECT_EQ(records[1].message, "file \"a\\nfake line\" \\x1b[31m");
}

TEST(Logger, LevelNames) {
    for (auto level : {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::error, LogLevel::fault}) {
        EXPECT_EQ(Logger::levelNamed(Logger::levelName(level)), level);
    }
    EXPECT_EQ(Logger::levelNamed("verbose"), std::nullopt);
}

TEST(Logger, WritesOneLinePerRecordToStandardError) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        Logger("library").error("could not read ", "Scripts/a.txt");
        Logger("library").debug("below the default threshold");
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    // End of file comes once no write end is open: the parent has closed its own, and the child's
    // go when it exits.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);

    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("<error> [com.tovanely.Quillaro:library] could not read Scripts/a.txt\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace quillaro
