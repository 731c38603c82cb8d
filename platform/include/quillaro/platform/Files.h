#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/platform/FileError.h"
#include "quillaro/platform/Json.h"

// The file operations the library and its history stand on. Operations that change the disk
// throw FileError; questions (exists, is it a folder, when was it changed) answer nothing instead.
namespace quillaro::files {

// One entry of a shallow listing, with what the listing read about it. The entry itself is
// described, not what a symbolic link points to: a link is never a folder here.
struct DirectoryEntry {
    std::string name;
    std::filesystem::path path;
    bool isDirectory = false;
    Date modified{};
    std::uint64_t size = 0;
};

// Hidden entries are those whose name starts with ".".
bool isHidden(std::string_view name);

// The visible entries of a folder, in no particular order; throws when the folder can't be read.
std::vector<DirectoryEntry> list(const std::filesystem::path& folder);
// Every entry name of a folder, hidden ones included; throws when the folder can't be read.
std::vector<std::string> listNames(const std::filesystem::path& folder);

// Whether anything (a dangling link included) exists at the path.
bool exists(const std::filesystem::path& path);
// Whether the entry at the path is a folder (a link is not); nothing when it can't be read.
std::optional<bool> isDirectory(const std::filesystem::path& path);
// Modification date of what the path names (links followed), or nothing.
std::optional<Date> modificationDate(const std::filesystem::path& path);

// Creates one folder; its parent must exist. Throws, with alreadyExists() when anything is there.
void createDirectory(const std::filesystem::path& path);
// Creates the folder and every missing folder above it; an existing folder is fine.
void createDirectories(const std::filesystem::path& path);

// The file's bytes, or nothing when it can't be read (missing, a folder, no permission).
std::optional<std::string> read(const std::filesystem::path& path);
// The file's text when it is valid UTF-8, otherwise nothing.
std::optional<std::string> readText(const std::filesystem::path& path);
bool isValidUtf8(std::string_view text);

// Replaces the file's content so that a reader sees the old or the new content, never a part:
// a hidden temporary file beside it is written, synced, given the old file's permissions and
// every "user." extended attribute, and renamed over it. On failure the old file is untouched.
void writeAtomically(const std::filesystem::path& path, std::string_view bytes);
// writeAtomically for text, refusing text that isn't valid UTF-8 (EILSEQ).
void writeTextAtomically(const std::filesystem::path& path, std::string_view text);

// Creates a new file with the content, refusing (alreadyExists()) when anything is at the path.
void createExclusive(const std::filesystem::path& path, std::string_view bytes);

// Moves a file or folder, refusing (alreadyExists()) when anything is at the target. Across file
// systems the item is copied, with its permissions, dates and "user." attributes, under a hidden
// name, put in place without replacing, and only then removed from its old place.
void moveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// "20261217T101500Z": the UTC time in the names of files kept aside.
std::string utcStamp(Date date);

// Removes one file or empty folder.
void remove(const std::filesystem::path& path);
// Removes the item with everything inside it; nothing there is fine.
void removeAll(const std::filesystem::path& path);

}  // namespace quillaro::files
