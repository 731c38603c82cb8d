#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Small pieces of metadata kept in the file itself as extended attributes, so they travel with
// the file when the user moves or renames it. A tag's value is UTF-8 text without framing; an
// absent and an empty tag both read as nothing. No tag operation throws.
namespace quillaro {

inline constexpr std::string_view fileTagPrefix = "com.brennovar.cueline.";

// The keys of the system's tags; each owner adds its key to the prefix.
namespace fileTagKey {
inline constexpr std::string_view id = "id";                      // a script's identity
inline constexpr std::string_view phoneScript = "phoneScript";    // a filed phone script's origin
inline constexpr std::string_view script = "script";              // a recording's script identity
inline constexpr std::string_view chapter = "chapter";            // a recording's chapter title
inline constexpr std::string_view chapterMarks = "chapterMarks";  // a recording's chapter marks
inline constexpr std::string_view phoneTake = "phone-take";       // a recording's phone take
inline constexpr std::string_view originals = "originals";        // a recording's kept phone files
}  // namespace fileTagKey

// The full tag name of a key: "com.brennovar.cueline." + key.
std::string fileTagName(std::string_view key);

// The tag's text; nothing when absent, empty, unreadable or not valid UTF-8.
std::optional<std::string> readFileTag(const std::filesystem::path& file, std::string_view name);
// Sets the tag (links are followed); true when it was written.
bool writeFileTag(const std::filesystem::path& file, std::string_view name, std::string_view value);
// Sets the tag only when the file has none yet; false when it has one, or on failure.
bool createFileTag(const std::filesystem::path& file, std::string_view name, std::string_view value);
// Removes the tag; silent when there is none or no file.
void removeFileTag(const std::filesystem::path& file, std::string_view name);

}  // namespace quillaro
