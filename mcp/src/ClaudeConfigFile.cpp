/*
 * Loads and parses the file, lets ClaudeConfig edit the value, and writes the result only if it
 * differs. Parsing comes before any write, so text that is not JSON ends in an exception while the
 * file is still untouched.
 */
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

// One line of JSON and a line feed.
void save(const std::filesystem::path& file, const JSON& config) { configfile::write(file, config.encoded() + "\n"); }

}  // namespace

void ClaudeConfigFile::add(const std::filesystem::path& file, const std::string& command) {
    const std::optional<JSON> config = load(file);
    const JSON edited = ClaudeConfig::adding(command, config);
    // Values are compared, not text, so a file that already has the right entry keeps its own
    // layout. A missing file has nothing to compare and is always written.
    if (config && edited == *config) return;
    save(file, edited);
}

void ClaudeConfigFile::remove(const std::filesystem::path& file) {
    const std::optional<JSON> config = load(file);
    if (!config) return;
    const JSON edited = ClaudeConfig::removing(config);
    if (edited == *config) return;
    save(file, edited);
}

std::optional<std::string> ClaudeConfigFile::command(const std::filesystem::path& file) {
    try {
        return ClaudeConfig::command(load(file));
    } catch (const AssistantConfigError&) {
        // Both an unreadable file and one that is not JSON arrive here, as load() throws the same
        // type for them.
        return std::nullopt;
    }
}

}  // namespace quillaro
