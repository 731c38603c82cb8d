/*
 * Holds an exclusive flock on a file for the lifetime of an object, and lets one thread take the
 * same lock again. The first holder on a thread keeps the open descriptor; nested ones raise a
 * per-thread count. A FileLock must therefore be destroyed on the thread that took it, and a
 * nested one before the outermost.
 */
#include "quillaro/platform/FileLock.h"

#include <cerrno>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "quillaro/platform/FileError.h"
#include "quillaro/platform/Files.h"

namespace quillaro {
namespace {

using Key = std::pair<unsigned long, unsigned long>;

// How many holders of each lock file this thread has, by device and inode: a file reached by two
// paths is still one lock.
std::map<Key, int>& heldHere() {
    // Another thread has its own empty map, so it goes to flock and is kept out like another
    // process.
    thread_local std::map<Key, int> held;
    return held;
}

int openLockFile(const std::filesystem::path& file) {
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    int fd = ::open(file.c_str(), flags, 0666);
    // The folder is created only after a first failure, so the usual case costs one open.
    if (fd < 0 && errno == ENOENT && file.has_parent_path()) {
        files::createDirectories(file.parent_path());
        fd = ::open(file.c_str(), flags, 0666);
    }
    return fd;
}

}  // namespace

bool FileLock::acquire(const std::filesystem::path& file, bool wait) {
    Descriptor fd(openLockFile(file));
    if (!fd) throw FileError(FileError::Operation::create, errno, file);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throw FileError(FileError::Operation::create, errno, file);
    key_[0] = static_cast<unsigned long>(st.st_dev);
    key_[1] = static_cast<unsigned long>(st.st_ino);
    const Key key{key_[0], key_[1]};
    auto& held = heldHere();
    // A second flock through a new descriptor would wait for this very thread. Closing the new
    // descriptor on return leaves the lock alone, because flock belongs to the outer holder's open
    // file.
    if (auto it = held.find(key); it != held.end()) {
        ++it->second;
        holds_ = true;
        return true;
    }
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) break;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK && !wait) return false;
        throw FileError(FileError::Operation::create, errno, file);
    }
    held[key] = 1;
    fd_.emplace(std::move(fd));
    holds_ = true;
    return true;
}

FileLock::FileLock(const std::filesystem::path& file) { acquire(file, true); }

std::optional<FileLock> FileLock::tryLock(const std::filesystem::path& file) {
    FileLock lock;
    try {
        if (!lock.acquire(file, false)) return std::nullopt;
    } catch (const FileError&) {
        // A lock that can't be opened looks the same as one that is taken.
        return std::nullopt;
    }
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::move(other.fd_)), key_{other.key_[0], other.key_[1]}, holds_(other.holds_) {
    // The count moves along with the lock; without this the moved-from object would lower it a
    // second time.
    other.holds_ = false;
}

FileLock::~FileLock() {
    if (!holds_) return;
    auto& held = heldHere();
    const auto it = held.find(Key{key_[0], key_[1]});
    if (it != held.end() && --it->second == 0) held.erase(it);
    // Closing the outermost holder's descriptor lets go of the lock.
}

}  // namespace quillaro
