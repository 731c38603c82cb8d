/*
 * Edits a copy of the parsed configuration and returns it, so the caller can compare the result
 * with what it passed in. Other members of the root and other servers are carried over, and the
 * lookup yields nothing as soon as one step of the path is missing.
 */
#include "quillaro/mcp/ClaudeConfig.h"

namespace quillaro {
namespace {

const std::string servers = "mcpServers";

JSON::Object rootOf(const std::optional<JSON>& config) {
    if (config && config->object() != nullptr) return *config->object();
    return {};
}

}  // namespace

JSON ClaudeConfig::adding(const std::string& command, const std::optional<JSON>& config) {
    JSON::Object root = rootOf(config);
    JSON::Object map;
    if (auto it = root.find(servers); it != root.end() && it->second.object() != nullptr) {
        map = *it->second.object();
    }
    // The whole entry is replaced, so members other than "command" and "args" in an older entry
    // are dropped. An "mcpServers" that is not an object gives way to a new one.
    map.insert_or_assign(std::string(serverName), JSON::Object{{"command", command}, {"args", JSON::Array{}}});
    root.insert_or_assign(servers, std::move(map));
    return root;
}

JSON ClaudeConfig::removing(const std::optional<JSON>& config) {
    JSON::Object root = rootOf(config);
    if (root.empty()) return root;
    auto it = root.find(servers);
    if (it == root.end() || it->second.object() == nullptr) return root;
    JSON::Object map = *it->second.object();
    map.erase(std::string(serverName));
    // The map stays even when this leaves it empty.
    it->second = std::move(map);
    return root;
}

std::optional<std::string> ClaudeConfig::command(const std::optional<JSON>& config) {
    if (!config) return std::nullopt;
    const JSON* map = (*config)[servers];
    const JSON* entry = map ? (*map)[serverName] : nullptr;
    const JSON* path = entry ? (*entry)["command"] : nullptr;
    if (path == nullptr || path->string() == nullptr) return std::nullopt;
    return *path->string();
}

}  // namespace quillaro
