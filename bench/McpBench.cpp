// quillaro-mcp through its real pipes: tools/call read_script of a 5,000-word script, one request
// and its answer at a time, as an assistant sends them.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "McpEnvironment.h"
#include "quillaro/platform/Descriptor.h"

namespace {

namespace fs = std::filesystem;

// Times a child quillaro-mcp process answering over its stdin and stdout. ReadScript writes a
// throwaway home, starts one Program on it and sends each iteration's request to that same
// process, so launching is not repeated. Requests and answers are single lines, and roundTrip
// returns only when a full answer line has arrived, so at most one request is in flight.
fs::path programPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "quillaro-mcp"; }

// A home with sharing on and one script of 5,000 words in chapters.
fs::path makeHome() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/quillaro-mcp-bench-XXXXXX";
    const fs::path home = ::mkdtemp(pattern);
    const fs::path scripts = home / "data" / "Quillaro" / "Scripts";
    fs::create_directories(scripts);
    fs::create_directories(home / "config" / "quillaro");
    std::ofstream(home / "config" / "quillaro" / "com.tovanely.Quillaro.json")
        << R"({"mcpEnabled":true,"mcpAllowsWrites":false})";
    static const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "again"};
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        // Headings fall at words 0, 500 and so on to 4500: word 500 opens Part 2, and the last is
        // Part 10.
        if (i % 500 == 0) text += "\n\n# Part " + std::to_string(i / 500 + 1) + "\n\n";
        text += words[i % 10];
        text += (i % 12 == 11) ? ".\n" : " ";
    }
    std::ofstream(scripts / "Talk.txt") << text;
    return home;
}

class Program {
public:
    explicit Program(const fs::path& home) {
        int in[2], out[2];
        // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the
        // write end of its own stdin, it would never see end of file there. The dup2 copies at 0
        // and 1 stay open.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
        quillaro::testing::McpEnvironment environment(home);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string path = programPath().string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environment.envp()) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    // Closing in_ first gives the child end of file on stdin; waitpid then blocks until it exits.
    ~Program() {
        ::close(in_);
        ::close(out_);
        int status;
        ::waitpid(pid_, &status, 0);
    }

    // One request line out, one answer line back; the answer's length.
    std::size_t roundTrip(const std::string& line) {
        if (!quillaro::writeAll(in_, line)) std::abort();
        for (;;) {
            // The newline's index is the answer's length without the newline: "abc\n" gives 3.
            // Bytes after it stay in buffer_ for the next call.
            if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
                buffer_.erase(0, newline + 1);
                return newline;
            }
            char chunk[1 << 16];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) std::abort();
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

void ReadScript(benchmark::State& state) {
    const fs::path home = makeHome();
    {
        // The inner block ends the child before its home is deleted.
        Program program(home);
        const std::string request =
            R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"read_script","arguments":{"id":"Talk.txt"}}})"
            "\n";
        std::size_t bytes = 0;
        for (auto _ : state) bytes += program.roundTrip(request);
        state.SetItemsProcessed(state.iterations());
        state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    }
    fs::remove_all(home);
}
// Real time, because the work happens in the child, which this process's CPU time does not count.
BENCHMARK(ReadScript)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
