#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "quillaro/mcp/AssistantConfigError.h"

namespace quillaro {

// The Claude Desktop configuration file, edited through ClaudeConfig and written as one line of
// JSON and a line feed. A file that exists but is not JSON is never replaced
// (AssistantConfigError). Writes are atomic and keep the file's mode; a new file is made readable
// by its owner only.
struct ClaudeConfigFile {
    static void add(const std::filesystem::path& file, const std::string& command);
    // A missing file, or one without the entry, is left as it is.
    static void remove(const std::filesystem::path& file);
    // The entry's path; nothing when the file is missing, unreadable or has no entry.
    static std::optional<std::string> command(const std::filesystem::path& file);
};

}  // namespace quillaro
