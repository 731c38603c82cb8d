#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "quillaro/library/Recording.h"

namespace quillaro {

// The link from a take file to its script: the script's identity in the file's "script" tag, so
// the take stays linked when the script is renamed or moved. Tags never report failure.
struct RecordingLink {
    RecordingLink() = delete;

    static void tag(const std::filesystem::path& recording, const std::string& scriptIdentity);
    static std::optional<std::string> script(const std::filesystem::path& recording);
    // The tagged entries directly inside the folder (hidden ones and subfolders' contents left
    // out), by script identity, newest first; an unreadable folder gives none.
    static std::unordered_map<std::string, std::vector<Recording>> scan(const std::filesystem::path& folder);
};

}  // namespace quillaro
