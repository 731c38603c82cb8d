#pragma once

// A running quillaro-mcp with its own XDG folders, spoken to through real pipes.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "quillaro/mcp/JSON.h"

namespace quillaro::testing {

class McpProcess {
public:
    // Starts the program with XDG_DATA_HOME and XDG_CONFIG_HOME inside home, and the arguments.
    explicit McpProcess(const std::filesystem::path& home, const std::vector<std::string>& arguments = {});
    McpProcess(const McpProcess&) = delete;
    McpProcess& operator=(const McpProcess&) = delete;
    ~McpProcess();

    void send(std::string_view bytes);
    // Writes one request line and reads one answer line (without its line feed).
    std::string call(const std::string& line);
    std::string readLine();
    // Closes standard input (unless told to keep it open, for a program that must end by itself)
    // and waits: the exit status, and what was left on the streams.
    enum class Input { close, keepOpen };
    int finish(Input input = Input::close);
    // Kills it at once (SIGKILL), as a crash would, and waits for it.
    void kill();
    // The resident-memory peak so far ("VmHWM" of /proc/<pid>/status) in KiB, while it runs.
    long peakKiB() const;

    std::string remainingOutput;
    std::string errorOutput;
    rusage usage{};

private:
    int pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string buffer_;
};

// A home folder for the program: data and config folders, and the sharing switches when given.
struct McpHome {
    std::filesystem::path folder;
    std::filesystem::path scripts() const { return folder / "data" / "Quillaro" / "Scripts"; }
    std::filesystem::path versions() const { return folder / "data" / "Quillaro" / ".versions"; }
    std::filesystem::path preferences() const { return folder / "config" / "quillaro" / "com.tovanely.Quillaro.json"; }
    void share(bool enabled, bool writes) const;
};

// A fresh home under $QUILLARO_SCRATCH for the running test.
McpHome freshHome();

// A tools/call request line, with text arguments or with arguments of any kind.
std::string toolCall(int id, const std::string& tool, const std::map<std::string, std::string>& arguments);
std::string jsonToolCall(int id, const std::string& tool, JSON::Object arguments);
// The text and isError flag of a tools/call answer line.
struct ToolAnswer {
    std::string text;
    bool isError = false;
};
ToolAnswer toolAnswer(const std::string& line);

}  // namespace quillaro::testing
