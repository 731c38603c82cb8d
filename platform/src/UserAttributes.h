#pragma once

// Raw "user." attribute access shared by the attribute calls and the atomic write, which carries
// a file's attributes over to its replacement.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillaro::xattr::detail {

// The raw, NUL-separated name list of a path or an open file; nothing when it cannot be read
// (a file system without attributes reads as an empty list).
std::optional<std::string> listAttributes(const std::filesystem::path& path);
std::optional<std::string> listAttributes(int fd);

// The full names in a raw list that lie in the "user." namespace.
std::vector<std::string> userAttributeNames(const std::optional<std::string>& rawList);

// Copies every "user." attribute of `from` to `to`, empty values included. False when one that
// exists could not be copied.
bool copyUserAttributes(int from, int to);

}  // namespace quillaro::xattr::detail
