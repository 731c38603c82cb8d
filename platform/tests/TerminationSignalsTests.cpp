#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "quillaro/platform/TerminationSignals.h"

namespace quillaro {
namespace {

// A child that installs the end signals with a deadline, says so on a pipe, then either answers
// the signal as a responsive main loop does or keeps its main thread busy without end.
pid_t startChild(bool busy) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(ready[1]);
        char c = 0;
        const bool told = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        return told ? child : -1;
    }
    const int signals = TerminationSignals::install({SIGTERM, SIGINT});
    TerminationSignals::endWithin(std::chrono::milliseconds(300));
    [[maybe_unused]] const ssize_t said = ::write(ready[1], "r", 1);
    if (busy)
        for (;;) std::this_thread::yield();  // never back to a loop that would read the signal
    char byte;
    while (::read(signals, &byte, 1) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::_exit(0);
}

// The child's status once it has ended; -1 when it is still running after a generous minute.
int statusOf(pid_t child) {
    for (int waited = 0; waited < 6000; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

TEST(TerminationSignalsTest, AnEndSignalEndsTheProcessEvenWhenItsMainThreadIsBusy) {
    struct Case {
        bool busy;
        int signal;
        int exitStatus;
    };
    for (const Case& c : {Case{false, SIGTERM, 0}, Case{true, SIGTERM, 128 + SIGTERM}, Case{true, SIGINT, 128 + SIGINT}}) {
        const pid_t child = startChild(c.busy);
        ASSERT_GT(child, 0);
        ASSERT_EQ(::kill(child, c.signal), 0);
        const int status = statusOf(child);
        ASSERT_NE(status, -1) << "still running, busy " << c.busy;
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << "busy " << c.busy << ", signal " << c.signal;
    }
}

}  // namespace
}  // namespace quillaro
