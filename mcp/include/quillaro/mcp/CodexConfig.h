#pragma once

#include <string>
#include <string_view>

namespace quillaro {

// The server's table in a Codex config.toml, edited as text so that comments and layout of the
// rest stay as the user wrote them. Lines may end with a line feed or a carriage return and a
// line feed; the entry is written with the ending the text already uses.
struct CodexConfig {
    static constexpr std::string_view serverName = "quillaro";

    // The text with the server's table (and its sub-tables) removed and the table written anew
    // at the end, after one blank line.
    static std::string adding(const std::string& command, std::string_view config);
    // The text without the server's table and its sub-tables, trailing line ends dropped.
    static std::string removing(std::string_view config);
    // Whether the text has the server's table and a command line naming that path.
    static bool names(const std::string& command, std::string_view config);

    static std::string_view trimmingTrailingNewlines(std::string_view text);
    // "\r\n" when the text has such a line ending, else "\n".
    static std::string_view lineEnding(std::string_view text);
    // The path as the content of a TOML basic string.
    static std::string escaped(std::string_view text);
};

}  // namespace quillaro
