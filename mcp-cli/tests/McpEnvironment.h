#pragma once

// The environment quillaro-mcp is started with: the caller's, with its data and config folders
// inside one home. Inherited folder settings are left out, since of two equal names the first
// wins.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace quillaro::testing {

class McpEnvironment {
public:
    explicit McpEnvironment(const std::filesystem::path& home) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            if (entry.starts_with("XDG_DATA_HOME=") || entry.starts_with("XDG_CONFIG_HOME=") ||
                entry.starts_with("QuillaroStorageFolder=")) {
                continue;
            }
            entries_.emplace_back(entry);
        }
        entries_.push_back("XDG_DATA_HOME=" + (home / "data").string());
        entries_.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        for (std::string& e : entries_) pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }
    McpEnvironment(const McpEnvironment&) = delete;
    McpEnvironment& operator=(const McpEnvironment&) = delete;

    // For posix_spawn: valid while this lives.
    char** envp() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

}  // namespace quillaro::testing
