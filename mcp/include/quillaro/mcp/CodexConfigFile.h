#pragma once

#include <filesystem>
#include <string>

#include "quillaro/mcp/AssistantConfigError.h"

namespace quillaro {

// The Codex config.toml, edited through CodexConfig. The text is parsed before the edit and the
// edited text again after it; unless it parses and every other table and key is unchanged,
// nothing is written (AssistantConfigError). Writes are atomic and keep the file's mode; a new
// file is made readable by its owner only.
struct CodexConfigFile {
    static void add(const std::filesystem::path& file, const std::string& command);
    // A missing file, or one without the server's table, is left as it is; otherwise the rest ends
    // with one line ending of the file's own kind.
    static void remove(const std::filesystem::path& file);
    // False when the file is missing or unreadable.
    static bool names(const std::filesystem::path& file, const std::string& command);
};

}  // namespace quillaro
