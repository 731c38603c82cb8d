/*
 * Starts the program with pipes for its input and output and lets a test talk to it line by line.
 * A reader thread splits the output into lines_, which the test's thread searches under mutex_;
 * the waits poll rather than block, so Qt events are handled between looks. Teardown has a fixed
 * order: the destructor closes the input, waits for the process, kills it if need be, and joins
 * the reader last.
 */
#pragma once

// quillaro-fake-phone in a process of its own, for tests: its standard input is ours to write,
// its output lines are collected on a thread, and waiting for a line keeps the calling thread's
// Qt events flowing, so the computer's side of the link runs meanwhile.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace quillaro::test {

class FakePhoneProcess {
public:
    // `environment` entries ("TMPDIR=...") are added to ours.
    explicit FakePhoneProcess(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        int in[2], out[2];
        // Close-on-exec keeps the child from holding the pipes' other ends, which would hide the
        // end of input from it; the copies adddup2 makes don't carry the flag.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> args{program()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        // These point into the strings in args, so args must not change from here until the spawn.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, program().c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        // Runs until read() finds every write end closed, which is why the parent closed its own
        // copy above.
        reader_ = std::thread([this, fd = out[0]] {
            std::string pending;
            char buffer[1024];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                pending.append(buffer, static_cast<std::size_t>(n));
                // A read may end mid-line: "paired 40" stays in pending until "01\n" arrives, and
                // the two become one line. Text without a final newline is not stored.
                for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                    std::lock_guard lock(mutex_);
                    lines_.push_back(pending.substr(0, end));
                    pending.erase(0, end + 1);
                }
            }
            ::close(fd);
        });
    }
    ~FakePhoneProcess() {
        closeInput();
        // A status already collected means the pid is reaped and may belong to another process, so
        // it is not signalled.
        if (pid_ > 0 && !exitStatus_) {
            if (!waitForExit(std::chrono::seconds(10))) {
                ::kill(pid_, SIGKILL);
                waitForExit(std::chrono::seconds(10));
            }
        }
        // Last, since the reader returns only when the process's output has closed.
        if (reader_.joinable()) reader_.join();
    }
    FakePhoneProcess(const FakePhoneProcess&) = delete;
    FakePhoneProcess& operator=(const FakePhoneProcess&) = delete;

    static std::string program() { return std::string(QUILLARO_BINARY_DIR) + "/bin/quillaro-fake-phone"; }

    bool running() const { return pid_ > 0; }

    void write(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const auto n = ::write(input_, text.data(), text.size());
    }
    void closeInput() {
        if (input_ >= 0) ::close(input_);
        // Marks it closed, so the destructor's call after a test's own does nothing.
        input_ = -1;
    }

    // The rest of the next line starting with `prefix` + " ", counting from the `skip`th such line.
    std::optional<std::string> waitForLine(const std::string& prefix, std::size_t skip = 0,
                                           std::chrono::milliseconds bound = std::chrono::seconds(60)) {
        std::optional<std::string> found;
        waitFor([&] {
            std::lock_guard lock(mutex_);
            std::size_t seen = 0;
            for (const auto& line : lines_) {
                if (!line.starts_with(prefix + " ")) continue;
                // Lines that came before the call count too: with "paired 4001" and "paired 4002"
                // stored, skip 1 gives "4002".
                if (seen++ == skip) {
                    found = line.substr(prefix.size() + 1);
                    return true;
                }
            }
            return false;
        }, bound);
        return found;
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    // The exit status once the process has ended within the bound.
    std::optional<int> waitForExit(std::chrono::milliseconds bound) {
        waitFor([&] {
            int status = 0;
            // WNOHANG returns at once while the process runs. Death by a signal is stored as -1.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exitStatus_.has_value();
        }, bound);
        return exitStatus_;
    }

private:
    template <class Condition>
    static void waitFor(Condition condition, std::chrono::milliseconds bound) {
        QDeadlineTimer deadline(bound);
        // The condition is tested before the deadline, so it gets a look after the last pause and
        // even with a zero bound.
        while (!condition() && !deadline.hasExpired()) {
            if (QCoreApplication::instance()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }

    pid_t pid_ = -1;
    int input_ = -1;
    std::optional<int> exitStatus_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace quillaro::test
