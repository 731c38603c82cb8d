/*
 * Finds and takes the one lock file that a script library and its version store share. Both roots
 * lie directly in the same storage folder, so holding the lock through either shuts out the other.
 */
#include "quillaro/library/LibraryLock.h"

#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"

namespace quillaro::LibraryLock {
namespace {

// The storage folder: the folder that holds the library root and ".versions".
std::filesystem::path storageOf(const std::filesystem::path& folder) {
    // With a trailing slash the file name is empty and the first parent_path only drops the slash:
    // "/data/Scripts/" becomes "/data/Scripts", then "/data".
    const std::filesystem::path p = folder.has_filename() ? folder : folder.parent_path();
    return p.parent_path();
}

}  // namespace

std::filesystem::path file(const ScriptLibrary& library) { return storageOf(library.root()) / filename; }
std::filesystem::path file(const VersionStore& versions) { return storageOf(versions.root) / filename; }

FileLock hold(const ScriptLibrary& library) { return FileLock(file(library)); }
FileLock hold(const VersionStore& versions) { return FileLock(file(versions)); }
std::optional<FileLock> tryHold(const VersionStore& versions) { return FileLock::tryLock(file(versions)); }

}  // namespace quillaro::LibraryLock
