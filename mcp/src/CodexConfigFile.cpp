/*
 * Guards the text edits of CodexConfig with a real TOML parser. Each edit reads the file, parses
 * it, edits the text, and hands both the old table and the new text to writeChecked(), which
 * parses again and compares before anything reaches the disk. The comparison covers keys and
 * values, not comments or layout.
 */
#include "quillaro/mcp/CodexConfigFile.h"

#include <optional>

#include <toml++/toml.h>

#include "ConfigFileAccess.h"
#include "quillaro/mcp/CodexConfig.h"
#include "quillaro/mcp/McpTexts.h"

namespace quillaro {
namespace {

const std::string servers = "mcp_servers";

toml::table parsed(std::string_view text, const std::filesystem::path& file) {
    try {
        return toml::parse(text, file.string());
    } catch (const toml::parse_error& error) {
        std::string detail(error.description());
        detail += ", line " + std::to_string(error.source().begin.line);
        throw AssistantConfigError(mcptext::codexNotTOML(file.string(), detail));
    }
}

// Everything but the server's own table.
toml::table others(toml::table config) {
    // The table was passed by value, so erasing here leaves the caller's copy intact.
    if (toml::table* map = config[servers].as_table()) {
        map->erase(std::string(CodexConfig::serverName));
        // Without this, adding the first server to a file with no "mcp_servers" would leave an
        // empty table on one side of the comparison, and the edit would be refused.
        if (map->empty()) config.erase(servers);
    }
    return config;
}

// The size must be exactly 2, so together with the checks below nothing but "args" and "command"
// can be in the entry.
bool holdsOnlyTheEntry(const toml::table& config, const std::string& command) {
    const toml::table* entry = config[servers][CodexConfig::serverName].as_table();
    if (entry == nullptr || entry->size() != 2) return false;
    const toml::array* args = (*entry)["args"].as_array();
    const std::optional<std::string> path = (*entry)["command"].value<std::string>();
    return args != nullptr && args->empty() && path == command;
}

// Writes the edited text only when it parses and leaves every other table and key as it was.
void writeChecked(const std::filesystem::path& file, const toml::table& before, const std::string& edited,
                  const std::optional<std::string>& command) {
    toml::table after;
    try {
        after = toml::parse(edited, file.string());
    } catch (const toml::parse_error&) {
        // A table spelled [mcp_servers."quillaro"] gets here on add: the text edit does not
        // recognise it and appends a second definition, which the parser rejects.
        throw AssistantConfigError(mcptext::codexWouldChangeOthers(file.string()));
    }
    // A command means the entry must be there with that path; no command means a removal, after
    // which it must be gone.
    const bool entryRight = command ? holdsOnlyTheEntry(after, *command)
                                    : after[servers][CodexConfig::serverName].node() == nullptr;
    if (!entryRight || others(before) != others(after)) {
        throw AssistantConfigError(mcptext::codexWouldChangeOthers(file.string()));
    }
    configfile::write(file, edited);
}

}  // namespace

void CodexConfigFile::add(const std::filesystem::path& file, const std::string& command) {
    // A missing file counts as empty text, which parses to an empty table, so the steps below
    // serve new files as well.
    const std::string text = configfile::read(file).value_or("");
    const toml::table before = parsed(text, file);
    const std::string edited = CodexConfig::adding(command, text);
    if (edited == text) return;
    writeChecked(file, before, edited, command);
}

void CodexConfigFile::remove(const std::filesystem::path& file) {
    const std::optional<std::string> text = configfile::read(file);
    if (!text) return;
    // Parsing comes before the search for the table, so a file that is not TOML throws even when
    // there is nothing to remove.
    const toml::table before = parsed(*text, file);
    const std::string rest = CodexConfig::removing(*text);
    // Without the server's table only trailing line ends would go; the file stays as it is.
    if (rest.size() == CodexConfig::trimmingTrailingNewlines(*text).size()) return;
    // The rest ends with one line ending of the file's own kind.
    writeChecked(file, before, rest + std::string(CodexConfig::lineEnding(*text)), std::nullopt);
}

bool CodexConfigFile::names(const std::filesystem::path& file, const std::string& command) {
    try {
        const std::optional<std::string> text = configfile::read(file);
        return text && CodexConfig::names(command, *text);
    } catch (const AssistantConfigError&) {
        return false;
    }
}

}  // namespace quillaro
