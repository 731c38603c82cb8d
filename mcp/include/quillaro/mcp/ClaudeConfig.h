#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/mcp/JSON.h"

namespace quillaro {

// The server's entry in a Claude Desktop configuration: "mcpServers" → "quillaro" →
// {"command": path, "args": []}. Pure transforms of the whole document; no file is touched.
struct ClaudeConfig {
    static constexpr std::string_view serverName = "quillaro";

    // A missing configuration, or one that is not an object, is treated as an empty object.
    static JSON adding(const std::string& command, const std::optional<JSON>& config);
    static JSON removing(const std::optional<JSON>& config);
    static std::optional<std::string> command(const std::optional<JSON>& config);
};

}  // namespace quillaro
