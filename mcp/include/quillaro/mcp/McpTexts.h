/*
 * Holds the wording as fixed string views and as small inline functions that put a key,
 * identifier, path or count into a sentence. The functions keep no state and return a new string,
 * so a result does not depend on the views passed in. An identifier message has two parts: one of
 * the phrases, and quoted(), which puts the identifier in front of it. The texts of the last group
 * are thrown inside AssistantConfigError by the code that edits the assistants' configuration
 * files.
 */
#pragma once

// The protocol server's own user texts, in one place.

#include <string>
#include <string_view>

namespace quillaro::mcptext {

// Sharing switched off (or the settings unreadable), written once to standard error by
// quillaro-mcp.
inline constexpr std::string_view notSharing =
    "Quillaro is not sharing its scripts. Turn it on in Quillaro, under Settings, Assistants.\n";

// quillaro-mcp --help.
inline std::string usage(const std::string& settingsFile, const std::string& library) {
    // Neighbouring literals are joined at compile time, so each + has a std::string on one side;
    // two literals can't be added with +.
    return "Usage: quillaro-mcp [--help | --version]\n"
           "\n"
           "Shares the Quillaro script library with an AI assistant over the Model Context Protocol. The\n"
           "assistant starts this program itself, with no arguments, and speaks to it on its standard input and\n"
           "output; the program ends when the assistant closes its input.\n"
           "\n"
           "Scripts: " + library + "\n"
           "Settings: " + settingsFile + "\n"
           "  \"mcpEnabled\": true        lets assistants read the scripts\n"
           "  \"mcpAllowsWrites\": true   lets them change the scripts as well\n";
}

// Arguments.
inline std::string missing(std::string_view key) { return "Missing \"" + std::string(key) + "\""; }
inline std::string notText(std::string_view key) {
    return "\"" + std::string(key) + "\" is text, written in quotation marks";
}
// Tool schemas are built from string properties, so a position is sent as "2" and not as the bare
// number 2.
inline std::string notPosition(std::string_view key) {
    return "\"" + std::string(key) + "\" is a number written as text, like \"2\"";
}
inline std::string titleOnOneLine(std::string_view key) {
    return "\"" + std::string(key) + "\" is one line: a chapter title can't hold a line break";
}

// Identifier messages: the identifier as sent, in quotation marks, then the phrase.
inline constexpr std::string_view notInside = "is not inside the library";
inline constexpr std::string_view notAScript = "is not a script";
inline constexpr std::string_view folderNotScript = "is a folder, not a script";
inline constexpr std::string_view scriptNotFolder = "is a script, not a folder";
inline constexpr std::string_view nothingToKeep = "is empty, so there is nothing to keep";
inline constexpr std::string_view notUtf8 = "is not UTF-8 text, so Quillaro leaves it as it is";
inline constexpr std::string_view unreadable = "can't be read";
inline constexpr std::string_view isTheLibrary = "is the library itself, which cannot be renamed";
// The phrases start with a verb and have no full stop, so quoted("Talks", folderNotScript) gives:
// "Talks" is a folder, not a script.
inline std::string quoted(std::string_view id, std::string_view phrase) {
    return "\"" + std::string(id) + "\" " + std::string(phrase);
}
inline std::string nothingAt(std::string_view id) { return "Nothing at \"" + std::string(id) + "\""; }

// Chapters.
inline constexpr std::string_view noChapters =
    "This script has no chapters. A chapter is a line starting with \"# \" and everything up to the next one. "
    "Scripts without such lines have no chapters.";
// The position is repeated as it was sent: "7" with a count of 3 gives "There is no chapter 7.
// This script has 3, numbered 1 to 3." A count of 0 would read "numbered 1 to 0", so a script
// without chapters needs noChapters instead.
inline std::string noSuchChapter(std::string_view position, long long count) {
    const std::string n = std::to_string(count);
    return "There is no chapter " + std::string(position) + ". This script has " + n + ", numbered 1 to " + n + ".";
}
inline constexpr std::string_view needsFirstTitle =
    "This script has no chapters yet. Give \"first_title\", a title for the text already there, so it becomes "
    "chapter 1.";
inline constexpr std::string_view couldNotAddChapter = "Could not add that chapter";
inline constexpr std::string_view keepTextChoice = "\"keep_text\" is \"yes\" or \"no\"";

// Version labels.
inline constexpr std::string_view beforePrefix = "Before — ";

// The assistants' configuration files.
inline std::string configUnreadable(const std::string& path) { return "“" + path + "” couldn’t be read."; }
inline std::string claudeNotJSON(const std::string& path) {
    return "“" + path + "” isn’t valid JSON, so Quillaro left it as it is. Fix or remove it, then try again.";
}
// The detail lands inside the parentheses, so it is a fragment without a full stop: the parser's
// description followed by ", line " and the number.
inline std::string codexNotTOML(const std::string& path, const std::string& detail) {
    return "“" + path + "” isn’t valid TOML (" + detail + "), so Quillaro left it as it is. Fix it, then try again.";
}
inline std::string codexWouldChangeOthers(const std::string& path) {
    return "Quillaro couldn’t change “" + path +
           "” without changing other settings in it, so it left the file as it is.";
}

}  // namespace quillaro::mcptext
