#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <sys/wait.h>

namespace quillaro::test {

struct CommandResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string output;
};

// Runs a shell command (the system's own tools that tests check against) and collects its
// standard output; `input`, when given, is written to its standard input instead.
inline CommandResult run(const std::string& command, std::string_view input = {}, bool sendInput = false) {
    CommandResult result;
    if (sendInput) {
        FILE* pipe = ::popen(command.c_str(), "w");
        if (!pipe) return result;
        std::fwrite(input.data(), 1, input.size(), pipe);
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// run, with the command's error output dropped.
inline CommandResult runQuietly(const std::string& command) { return run(command + " 2>/dev/null"); }

// The text as one single-quoted shell word.
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace quillaro::test
