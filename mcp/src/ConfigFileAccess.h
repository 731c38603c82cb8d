#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillaro::configfile {

// The file's bytes, nothing when it does not exist; AssistantConfigError when it exists but
// cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);

// Replaces the file atomically, keeping its mode; a new file (and its missing folders) is
// created readable and writable by its owner only. A symbolic link is kept: its target is
// written.
void write(const std::filesystem::path& file, std::string_view bytes);

}  // namespace quillaro::configfile
