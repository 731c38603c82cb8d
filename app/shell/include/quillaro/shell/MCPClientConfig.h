#pragma once

#include <filesystem>
#include <string>

namespace quillaro {

// Where each assistant keeps its configuration on this computer, and whether it counts as
// installed: Claude Desktop's folder "Claude" in the configuration folder ($XDG_CONFIG_HOME), and
// Codex's ".codex" in the home folder, or the program `codex` on the PATH. Reading and writing
// the files is mcp/'s (ClaudeConfigFile, CodexConfigFile).
struct MCPClientConfig {
    std::filesystem::path home;
    std::filesystem::path configHome;
    // The PATH searched for `codex`, folders split at ':'.
    std::string searchPath;

    // The user's folders and PATH as the environment gives them now.
    static MCPClientConfig current();

    std::filesystem::path claudeFolder() const { return configHome / "Claude"; }
    std::filesystem::path claudeFile() const { return claudeFolder() / "claude_desktop_config.json"; }
    std::filesystem::path codexFolder() const { return home / ".codex"; }
    std::filesystem::path codexFile() const { return codexFolder() / "config.toml"; }

    // Whatever kind of item is there counts.
    bool claudeIsInstalled() const;
    bool codexIsInstalled() const;
};

}  // namespace quillaro
