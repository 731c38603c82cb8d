#pragma once

// A home of the test's own for the assistant-access store: the home and configuration folders,
// a folder of programs in place of the PATH, the preferences domain, and the helper the store
// finds (none when the test says so).

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/MCPStore.h"

namespace quillaro::testing {

struct AssistantHome {
    test::ScratchFolder folder;
    std::filesystem::path home = folder / "home";
    std::filesystem::path config = home / ".config";
    std::filesystem::path programs = folder / "bin";
    UserDefaults defaults{config / "quillaro", std::string(UserDefaults::standardDomain)};
    std::optional<std::filesystem::path> helper = std::filesystem::path("/opt/Quillaro/bin/quillaro-mcp");

    AssistantHome() {
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(programs);
    }

    MCPClientConfig locations() const { return MCPClientConfig{home, config, programs.string()}; }
    MCPStore::Services services() {
        MCPStore::Services services;
        services.defaults = &defaults;
        services.config = locations();
        services.helper = [this] { return helper; };
        return services;
    }

    void installClaude() const { std::filesystem::create_directories(locations().claudeFolder()); }
    void installCodex() const { std::filesystem::create_directories(locations().codexFolder()); }

    static void write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace quillaro::testing
