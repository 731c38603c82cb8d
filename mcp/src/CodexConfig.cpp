/*
 * Works line by line on the text, without a TOML parser. Removal is the base of the other
 * operations: adding() removes the old table before appending a new one, and names() detects the
 * table by whether removal shortens the text. CodexConfigFile parses the result before it is
 * written.
 */
#include "quillaro/mcp/CodexConfig.h"

namespace quillaro {
namespace {

constexpr std::string_view header = "[mcp_servers.quillaro]";
constexpr std::string_view subHeader = "[mcp_servers.quillaro.";

// Spaces and tabs around a line, and the carriage return of a CRLF ending.
std::string_view trimmed(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

bool isHeader(std::string_view line) { return trimmed(line).starts_with('['); }

// The sub-table prefix ends in a dot, so [mcp_servers.quillaro.env] matches while
// [mcp_servers.quillaro2] does not.
bool isServerHeader(std::string_view line) {
    const std::string_view t = trimmed(line);
    return t == header || t.starts_with(subHeader);
}

std::string commandLine(const std::string& command) { return "command = \"" + CodexConfig::escaped(command) + "\""; }

}  // namespace

std::string_view CodexConfig::lineEnding(std::string_view text) {
    return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
}

std::string_view CodexConfig::trimmingTrailingNewlines(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string CodexConfig::escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test; as
        // unsigned they reach the last branch and UTF-8 text stays whole.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

std::string CodexConfig::removing(std::string_view config) {
    std::string out;
    out.reserve(config.size());
    bool skipping = false;
    bool first = true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = config.find('\n', start);
        const std::string_view line =
            config.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (isServerHeader(line)) {
            // Skipping lasts until a header of another table, so keys, comments and blank lines in
            // between go too. A sub-table's header keeps it going.
            skipping = true;
        } else if (skipping && isHeader(line)) {
            skipping = false;
        }
        if (!skipping) {
            // The line feed goes before each kept line except the first, so none is added after
            // the last. A carriage return is still part of its line, which preserves CRLF endings.
            if (!first) out += '\n';
            out.append(line);
            first = false;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    out.resize(trimmingTrailingNewlines(out).size());
    return out;
}

// Repeating the call changes nothing: "a = 1" becomes "a = 1", a blank line and the entry, and a
// second pass strips that back to "a = 1" first.
std::string CodexConfig::adding(const std::string& command, std::string_view config) {
    const std::string_view eol = lineEnding(config);
    std::string entry = std::string(header);
    entry.append(eol).append("args = []").append(eol).append(commandLine(command)).append(eol);
    std::string rest = removing(config);
    if (rest.empty()) return entry;
    rest.append(eol).append(eol).append(entry);
    return rest;
}

bool CodexConfig::names(const std::string& command, std::string_view config) {
    // removing() also drops trailing line ends, so they are trimmed here too; equal sizes then
    // mean that no table was found.
    if (removing(config).size() == trimmingTrailingNewlines(config).size()) return false;
    return config.find(commandLine(command)) != std::string_view::npos;
}

}  // namespace quillaro
