#pragma once

#include <filesystem>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "quillaro/platform/FileLock.h"
#include "quillaro/platform/ScratchFiles.h"

namespace quillaro::test {

// Helpers that stand in for other processes: one holding a lock, one that has ended.

// Another process holding a lock file's lock until it is killed, as a crashed writer would.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const FileLock lock(file);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c;
        [[maybe_unused]] const ssize_t n = ::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { kill(); }

    bool started() const { return pid_ > 0; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// The process id of a child that has ended and been reaped: an owner that is gone.
inline pid_t endedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A scratch name for `base` as a process that has ended would have left it.
inline std::string staleScratchName(const std::string& base) {
    const std::string name = scratch::nameFor(base);  // ".<base>.<pid>-<start>.<random>.tmp"
    const auto end = name.rfind('.', name.size() - 5);
    const auto begin = name.rfind('.', end - 1);
    return name.substr(0, begin + 1) + std::to_string(endedProcess()) + "-1" + name.substr(end);
}

}  // namespace quillaro::test
