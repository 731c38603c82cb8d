#pragma once

#include <filesystem>
#include <optional>

#include "quillaro/platform/FileLock.h"

namespace quillaro {

class ScriptLibrary;
struct VersionStore;

// The one lock of a storage folder's library and history: "library.lock" beside
// "library.sqlite". Every change of a script, a folder or a version holds it, and only for the
// read-version-write of that one change, so the app and each quillaro-mcp take turns per change.
// A thread that holds it may take it again (the library's changes call each other).
namespace LibraryLock {

inline constexpr const char* filename = "library.lock";

std::filesystem::path file(const ScriptLibrary& library);
std::filesystem::path file(const VersionStore& versions);

// Waits for the lock; throws FileError when the lock file can't be made.
FileLock hold(const ScriptLibrary& library);
FileLock hold(const VersionStore& versions);
// The lock when it is free right now, for tidying that must not wait.
std::optional<FileLock> tryHold(const VersionStore& versions);

}  // namespace LibraryLock

}  // namespace quillaro
