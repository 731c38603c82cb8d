/*
 * Looks for signs that the two assistant clients are installed, working from the home folder,
 * configuration folder and search path that current() gathers.
 */
#include "quillaro/shell/MCPClientConfig.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "quillaro/platform/Files.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {

namespace {

bool executableOnPath(const std::string& name, std::string_view searchPath) {
    while (!searchPath.empty()) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        // Without a colon this is the last folder, so the rest becomes empty and ends the loop:
        // "/usr/bin:/bin" yields "/usr/bin", then "/bin".
        searchPath = colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
        if (folder.empty()) continue;  // the working folder is no place to look for a program
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code error;
        // The error code keeps an unreadable folder from throwing; it counts as no match. A
        // directory can pass X_OK too, hence the file test.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace

MCPClientConfig MCPClientConfig::current() {
    const char* path = std::getenv("PATH");
    return MCPClientConfig{xdg::home(), xdg::configHome(), path ? path : ""};
}

bool MCPClientConfig::claudeIsInstalled() const { return files::exists(claudeFolder()); }

bool MCPClientConfig::codexIsInstalled() const {
    return files::exists(codexFolder()) || executableOnPath("codex", searchPath);
}

}  // namespace quillaro
