#pragma once

#include <filesystem>
#include <optional>

#include "quillaro/platform/Descriptor.h"

namespace quillaro {

// An advisory lock (flock) on a lock file, held while the object lives. Holders in different
// processes, or on different threads, take turns. A thread that already holds the lock of a file
// takes it again for free: the inner holder rides on the outer one, so operations that lock can
// call each other. Crashed holders let go with their process.
class FileLock {
public:
    // Waits until the lock is held. The file is created when missing, with the folders above it.
    // Throws FileError when it can't be opened.
    explicit FileLock(const std::filesystem::path& file);
    // The lock when nobody else holds it right now; nothing when someone does, or when the file
    // can't be opened.
    static std::optional<FileLock> tryLock(const std::filesystem::path& file);

    FileLock(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

private:
    FileLock() = default;
    // Opens the file and takes the lock, waiting or not; false when it is held elsewhere.
    bool acquire(const std::filesystem::path& file, bool wait);

    std::optional<Descriptor> fd_;  // only in the outermost holder
    unsigned long key_[2]{};        // device and inode of the lock file
    bool holds_ = false;
};

}  // namespace quillaro
