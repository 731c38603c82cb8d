/*
 * Runs quillaro-mcp as a child process for the tests and talks to it over three pipes. The
 * constructor starts it inside a given home, call() exchanges one line for one line, and finish()
 * collects the remaining output and the exit status. The process id is the shared state: once the
 * child has been reaped it is -1, and later calls to finish() or kill() do nothing. The free
 * functions prepare the home folder, build requests and unpack answers.
 */
#include "McpProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "McpEnvironment.h"
#include "quillaro/mcp/JSON.h"
#include "quillaro/platform/Descriptor.h"

namespace quillaro::testing {

namespace fs = std::filesystem;

McpProcess::McpProcess(const fs::path& home, const std::vector<std::string>& arguments) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps the child from inheriting this process's ends. If it held the write end
    // of its own input, it would never see that input end. The copies made by dup2 below stay open
    // in the child.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    McpEnvironment environment(home);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    char program[] = QUILLARO_MCP_PROGRAM;
    std::vector<char*> argv{program};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environment.envp());
    // The child now has its own descriptors. Its ends are closed here, since a write end left open
    // in this process would keep drain() from ever reaching the end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (spawned != 0) {
        // posix_spawn returns the error number instead of setting errno.
        ADD_FAILURE() << "spawn " << program << ": " << std::strerror(spawned);
        pid_ = -1;
    }
}

// Reaps a child the test did not finish, which waits until it exits. finish() marks the input as
// closed, so it is not closed twice.
McpProcess::~McpProcess() {
    if (pid_ > 0) finish();
    for (int fd : {in_, out_, err_}) {
        if (fd >= 0) ::close(fd);
    }
}

void McpProcess::send(std::string_view bytes) {
    if (!writeAll(in_, bytes)) ADD_FAILURE() << "write to quillaro-mcp: " << std::strerror(errno);
}

// Only for requests that get an answer; without one, readLine() would block.
std::string McpProcess::call(const std::string& line) {
    send(line + "\n");
    return readLine();
}

// One read may bring part of a line or several lines. What follows the first newline stays in the
// buffer for the next call or for finish().
std::string McpProcess::readLine() {
    for (;;) {
        if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
            std::string answer = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return answer;
        }
        char chunk[65536];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ADD_FAILURE() << "quillaro-mcp closed its output before answering";
            return {};
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

static std::string drain(int fd) {
    std::string text;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

// Returns the exit status, or 128 plus the signal number, so 137 after SIGKILL. With the input
// kept open the program must end by itself, or this blocks.
int McpProcess::finish(Input input) {
    if (pid_ <= 0) return -1;
    if (input == Input::close) {
        ::close(in_);
        in_ = -1;
    }
    // Output is drained before waiting, because a child blocked on a full pipe could not exit.
    remainingOutput = buffer_ + drain(out_);
    buffer_.clear();
    errorOutput = drain(err_);
    int status = 0;
    ::wait4(pid_, &status, 0, &usage);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void McpProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Works only while the child is running; otherwise there is no matching status file and the result
// is -1. stol skips the padding after the label and stops at the unit.
long McpProcess::peakKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

// Call this before starting the process, which reads the switches once at startup. The temporary
// stream closes at the end of its statement, so the file is complete by then.
void McpHome::share(bool enabled, bool writes) const {
    fs::create_directories(preferences().parent_path());
    std::ofstream(preferences()) << JSON(JSON::Object{{"mcpEnabled", enabled}, {"mcpAllowsWrites", writes}}).encoded();
}

// Must be called from within a running test, whose name gives the folder. A second call in the
// same test empties the same folder.
McpHome freshHome() {
    const char* base = std::getenv("QUILLARO_SCRATCH");
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::path(base ? base : "/tmp") / "mcp-cli-tests" /
                            (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return McpHome{folder};
}

std::string toolCall(int id, const std::string& tool, const std::map<std::string, std::string>& arguments) {
    JSON::Object args;
    for (const auto& [key, value] : arguments) args.emplace(key, value);
    return jsonToolCall(id, tool, std::move(args));
}

std::string jsonToolCall(int id, const std::string& tool, JSON::Object arguments) {
    return JSON(JSON::Object{
                    {"jsonrpc", "2.0"},
                    {"id", id},
                    {"method", "tools/call"},
                    {"params", JSON::Object{{"name", tool}, {"arguments", std::move(arguments)}}},
                })
        .encoded();
}

// The pointers lead into the decoded answer, which therefore stays alive until the return. An
// answer without exactly one content item fails the test and gives an empty result. A missing or
// non-boolean isError counts as false.
ToolAnswer toolAnswer(const std::string& line) {
    const std::optional<JSON> answer = JSON::decoded(line);
    const JSON* result = answer ? (*answer)["result"] : nullptr;
    const JSON* content = result ? (*result)["content"] : nullptr;
    if (content == nullptr || content->items() == nullptr || content->items()->size() != 1) {
        ADD_FAILURE() << "not a tool result: " << line;
        return {};
    }
    const JSON* text = content->items()->front()["text"];
    const JSON* isError = (*result)["isError"];
    return ToolAnswer{text && text->string() ? *text->string() : "",
                      isError && std::get_if<bool>(&isError->value()) && std::get<bool>(isError->value())};
}

}  // namespace quillaro::testing
