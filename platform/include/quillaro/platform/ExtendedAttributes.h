#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Extended attributes of a path in the "user." namespace. Names are given without the prefix:
// "com.brennovar.cueline.id" is stored as "user.com.brennovar.cueline.id". Symbolic links are
// followed. None of these calls throws: tags are metadata whose callers decide what a failure means.
namespace quillaro::xattr {

inline constexpr std::string_view userNamespace = "user.";

// The value's bytes; an absent or empty attribute, or any failure, gives nothing. A value that
// changes size between asking for its size and reading it also gives nothing, never a cut value.
std::optional<std::string> get(const std::filesystem::path& path, std::string_view name);

// Creates or replaces the attribute; true when it was written. An empty value is an attribute of
// length zero.
bool set(const std::filesystem::path& path, std::string_view name, std::string_view value);

// Creates the attribute only when the file has none of that name (XATTR_CREATE): false when one
// is there already, or on any failure. Of two processes creating one name at once, one wins.
bool create(const std::filesystem::path& path, std::string_view name, std::string_view value);

// Removes the attribute; an absent attribute or a missing file is silent.
void remove(const std::filesystem::path& path, std::string_view name);

}  // namespace quillaro::xattr
