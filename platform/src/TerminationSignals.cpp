/*
 * Turns signals into bytes on a pipe, so that a main loop can treat them as input instead of
 * working inside a handler. install makes the pipe, sets the handler and returns the end to watch;
 * take empties it and tells which signal came last. endWithin adds a second pipe with a thread of
 * its own, which ends the process once the grace after a signal is over, even when the main loop
 * is stuck.
 */
#include "quillaro/platform/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "quillaro/platform/Error.h"

namespace quillaro {

namespace {

int pipeEnds[2] = {-1, -1};
// The deadline's own pipe: its reader is a thread that the main loop cannot hold up.
std::atomic<int> deadlineWriter{-1};

void forward(int signal) {
    // The handler can run between a failed call and that code's look at errno, and write may
    // change it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    if (const int deadline = deadlineWriter.load(); deadline >= 0) {
        [[maybe_unused]] const ssize_t told = ::write(deadline, &byte, 1);
    }
    errno = saved;
}

// Sleeps until a first signal byte arrives, then for the grace, then exits with 128 plus the
// signal: SIGTERM, 15, gives 143.
[[noreturn]] void endAfter(int reader, std::chrono::milliseconds grace) {
    unsigned char signal = 0;
    while (::read(reader, &signal, 1) != 1) {
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(grace);
    // A grace of 2500 ms becomes 2 s and 500000000 ns, as the nanosecond part must stay below one
    // second.
    timespec left{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(grace - seconds).count())};
    // An interrupted sleep leaves the remaining time in left, so the grace is not started over.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    ::_exit(128 + signal);
}

}  // namespace

int TerminationSignals::install(std::initializer_list<int> numbers) {
    static std::once_flag once;
    std::call_once(once, [] {
        // Non-blocking at both ends: the handler can't hang on a full pipe, and take can't hang on
        // an empty one.
        if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) throw Error("The program can't watch for its end signals.");
    });
    for (int signal : numbers) {
        struct sigaction action {};
        action.sa_handler = forward;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    return pipeEnds[0];
}

void TerminationSignals::endWithin(std::chrono::milliseconds grace) {
    static std::once_flag once;
    std::call_once(once, [grace] {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw Error("The program can't watch for its end signals.");
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        std::thread(endAfter, ends[0], grace).detach();
        deadlineWriter.store(ends[1]);
    });
}

int TerminationSignals::take() {
    int last = 0;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        // An empty pipe ends the loop here; 0 means that no signal was waiting.
        if (n <= 0) return last;
        last = bytes[n - 1];
    }
}

}  // namespace quillaro
