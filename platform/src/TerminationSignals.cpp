#include "quillaro/platform/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "quillaro/platform/Error.h"

namespace quillaro {

namespace {

int pipeEnds[2] = {-1, -1};

void forward(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

int TerminationSignals::install(std::initializer_list<int> numbers) {
    static std::once_flag once;
    std::call_once(once, [] {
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

int TerminationSignals::take() {
    int last = 0;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return last;
        last = bytes[n - 1];
    }
}

}  // namespace quillaro
