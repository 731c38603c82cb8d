#include "quillaro/mcp/ClaudeConfigFile.h"

#include "ConfigFileAccess.h"
#include "quillaro/mcp/ClaudeConfig.h"
#include "quillaro/mcp/McpTexts.h"

namespace quillaro {
namespace {

// The parsed configuration, nothing for a missing file; a file that is not JSON stays untouched.
std::optional<JSON> load(const std::filesystem::path& file) {
    const std::optional<std::string> text = configfile::read(file);
    if (!text) return std::nullopt;
    std::optional<JSON> config = JSON::decoded(*text);
    if (!config) throw AssistantConfigError(mcptext::claudeNotJSON(file.string()));
    return config;
}

}  // namespace

void ClaudeConfigFile::add(const std::filesystem::path& file, const std::string& command) {
    const std::optional<JSON> config = load(file);
    const JSON edited = ClaudeConfig::adding(command, config);
    if (config && edited == *config) return;
    configfile::write(file, edited.encoded() + "\n");
}

void ClaudeConfigFile::remove(const std::filesystem::path& file) {
    const std::optional<JSON> config = load(file);
    if (!config) return;
    const JSON edited = ClaudeConfig::removing(config);
    if (edited == *config) return;
    configfile::write(file, edited.encoded() + "\n");
}

std::optional<std::string> ClaudeConfigFile::command(const std::filesystem::path& file) {
    try {
        return ClaudeConfig::command(load(file));
    } catch (const AssistantConfigError&) {
        return std::nullopt;
    }
}

}  // namespace quillaro
