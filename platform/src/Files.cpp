/*
 * Wraps the POSIX file calls for listing, reading, writing, moving and removing. Actions throw
 * FileError, while the queries and reads answer failure with false or an empty optional. Atomic
 * writes and moves across file systems build the new item under a hidden scratch name beside the
 * target and then rename it into place, so the target's name doesn't show a half-written item. The
 * scratch name has to be in the target's own folder, because a rename can't cross file systems.
 */
#include "quillaro/platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "UserAttributes.h"
#include "quillaro/platform/Descriptor.h"
#include "quillaro/platform/ScratchFiles.h"

namespace quillaro::files {
namespace fs = std::filesystem;
namespace {

using Op = FileError::Operation;

// The default argument reads errno at the moment of the call, so fail must come straight after the
// call that failed; code that cleans up first passes a saved number.
[[noreturn]] void fail(Op operation, const fs::path& path, int errorNumber = errno) {
    throw FileError(operation, errorNumber, path);
}

Date toDate(const struct timespec& t) {
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(t.tv_sec) +
                                                           std::chrono::nanoseconds(t.tv_nsec)));
}

// A bare "notes.txt" has an empty parent, which open can't use, so "." stands for it.
fs::path folderOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// A hidden name beside `path` that nothing else uses, naming this process as its owner.
std::string scratchName(const fs::path& path) { return scratch::nameFor(path.filename().string()); }

// Creates a scratch file beside `path` with the default permissions (0666 less the umask).
std::pair<Descriptor, fs::path> createScratchFile(const fs::path& path, Op operation) {
    // O_EXCL turns a name already in use into EEXIST, and the loop asks for a name again, up to
    // 100 times. Errors name the target, not the scratch file, which means nothing to the user.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path scratch = folderOf(path) / scratchName(path);
        const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return {Descriptor(fd), std::move(scratch)};
        if (errno != EEXIST) fail(operation, path);
    }
    fail(operation, path, EEXIST);
}

// Makes a rename durable: syncing a file covers its content, not its folder's entry. Failure is
// ignored, as the file is already in place by then.
void syncFolder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

// Returns 0 or an errno value instead of throwing, so that moveNoReplace can pick out EXDEV and
// copy instead.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL also means a folder moved into itself; the plain rename at the end then reports it
    // again.
    if (errno != EINVAL) return errno;
    // A file system without the flag: a file can still be placed without replacing by a hard link.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return errno;
    // link fails with EEXIST where rename would replace. Folders can't be hard-linked and go on to
    // the check below.
    if (!S_ISDIR(st.st_mode) && ::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    // A plain rename would silently replace a file or an empty folder, so the target is looked for
    // first.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void copyTimes(int fd, const struct stat& st) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);
}

// Copies the item at `from` to the new path `to`, keeping permissions, dates and "user."
// attributes. Throws FileError(copy) naming the item that failed.
void copyTree(const fs::path& from, const fs::path& to) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) fail(Op::copy, from);
    if (S_ISLNK(st.st_mode)) {
        // A link may report size 0, hence the 255. For the target "../a" the size is 4, the buffer
        // 5, and readlink's 4 cuts it back to the text.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) fail(Op::copy, from);
        target.resize(static_cast<std::size_t>(n));
        if (::symlink(target.c_str(), to.c_str()) != 0) fail(Op::copy, to);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        // With 0700 the children can be written even if the source folder is read-only; the real
        // mode follows once the folder is filled.
        if (::mkdir(to.c_str(), 0700) != 0) fail(Op::copy, to);
        // listNames closes its folder before the recursion, and the two descriptors below open
        // after it, so a deep tree doesn't hold folders open at every level.
        for (const auto& name : listNames(from)) copyTree(from / name, to / name);
        Descriptor source(::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        Descriptor target(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!source) fail(Op::copy, from);
        if (!target) fail(Op::copy, to);
        if (!xattr::detail::copyUserAttributes(source.get(), target.get())) fail(Op::copy, from);
        // The mask drops the file type and keeps the mode bits: 040755 becomes 0755. Unlike mkdir,
        // fchmod ignores the umask.
        if (::fchmod(target.get(), st.st_mode & 07777) != 0) fail(Op::copy, to);
        // Dates go last, since adding children changes the folder's modification date.
        copyTimes(target.get(), st);
        return;
    }
    // Pipes, sockets and devices are refused before the open, which could block on a pipe.
    if (!S_ISREG(st.st_mode)) fail(Op::copy, from, ENOTSUP);
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) fail(Op::copy, from);
    // 0600 keeps others from reading the copy before it has the source's mode.
    Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!target) fail(Op::copy, to);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(Op::copy, from);
        }
        if (n == 0) break;
        if (!writeAll(target.get(), std::string_view(buffer, static_cast<std::size_t>(n)))) fail(Op::copy, to);
    }
    if (!xattr::detail::copyUserAttributes(source.get(), target.get())) fail(Op::copy, from);
    if (::fchmod(target.get(), st.st_mode & 07777) != 0) fail(Op::copy, to);
    copyTimes(target.get(), st);
    // The content must be on disk before returning, because moveAcrossFileSystems deletes the
    // source next.
    if (::fsync(target.get()) != 0) fail(Op::copy, to);
    if (!target.close()) fail(Op::copy, to);
}

void moveAcrossFileSystems(const fs::path& from, const fs::path& to) {
    // Saves a long copy that is bound to fail; the rename below still guards against a target that
    // appears meanwhile.
    if (files::exists(to)) fail(Op::move, from, EEXIST);
    const fs::path scratch = folderOf(to) / scratchName(to);
    try {
        copyTree(from, scratch);
    } catch (const FileError& e) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        // The caller asked for a move, so the copy's error number is reported again as a failed
        // move of the source.
        fail(Op::move, from, e.errorNumber());
    }
    if (const int error = renameNoReplace(scratch, to)) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        fail(Op::move, from, error);
    }
    std::error_code removal;
    // The source goes only once the copy is in place. If removing it fails, the move throws
    // although the new item stays, along with whatever is left of the source.
    fs::remove_all(from, removal);
    if (removal) fail(Op::move, from, removal.value());
}

}  // namespace

bool isHidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::vector<std::string> listNames(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) fail(Op::list, folder);
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart. It is saved before closedir can change it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) fail(Op::list, folder, error);
    return names;
}

std::vector<DirectoryEntry> list(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) fail(Op::list, folder);
    std::vector<DirectoryEntry> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (isHidden(name)) continue;
        struct stat st;
        // An entry removed since the listing began is simply not there.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Without the reset, the end of the listing would be taken for a failed readdir.
            errno = 0;
            continue;
        }
        // The entry itself was examined, so a link to a folder isn't marked as a folder and shows
        // its own date and size.
        entries.push_back(DirectoryEntry{std::string(name), folder / name, S_ISDIR(st.st_mode),
                                         toDate(st.st_mtim), static_cast<std::uint64_t>(st.st_size)});
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) fail(Op::list, folder, error);
    return entries;
}

// Uses lstat, so a link whose target is gone still exists: its name is taken.
bool exists(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Empty when the path can't be examined; false for a link, even one to a folder.
std::optional<bool> isDirectory(const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return S_ISDIR(st.st_mode);
}

// Follows links, unlike the dates in list: this is the target's date.
std::optional<Date> modificationDate(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return toDate(st.st_mtim);
}

void createDirectory(const fs::path& path) {
    if (::mkdir(path.c_str(), 0777) != 0) fail(Op::createFolder, path);
}

void createDirectories(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) fail(Op::createFolder, path, error.value());
    struct stat st;  // a link to a folder is a folder here
    // Something other than a folder already at the path is reported as EEXIST.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail(Op::createFolder, path, EEXIST);
}

// Missing, unreadable and irregular files all give an empty optional; an empty file gives an empty
// string.
std::optional<std::string> read(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes;
    // The size is just a hint: the loop reads to the end, so a file that grows or shrinks
    // meanwhile still fits.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The lead byte sets the length and the second byte's bounds. E2 82 AC passes: E2 asks for three
// bytes, and 82 and AC lie within 80 to BF. C0 80 fails at once, since no lead below C2 is
// allowed. Empty text is valid.
bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;   // no overlong forms
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;
        }
        // Checked before the later bytes are read, so a sequence cut off at the end can't lead
        // past the text.
        if (i + length > n) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

std::optional<std::string> readText(const fs::path& path) {
    auto bytes = read(path);
    if (!bytes || !isValidUtf8(*bytes)) return std::nullopt;
    return bytes;
}

void writeAtomically(const fs::path& path, std::string_view bytes) {
    auto [fd, scratch] = createScratchFile(path, Op::save);
    try {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // The replacement is a new file: give it what the old one carried before it takes
            // its place, so no reader ever sees the file without its tags. The mode comes
            // before the content, so a private file's text is never readable by others.
            Descriptor old(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            if (!old) fail(Op::save, path);
            if (::fchmod(fd.get(), st.st_mode & 07777) != 0) fail(Op::save, path);
            if (!xattr::detail::copyUserAttributes(old.get(), fd.get())) fail(Op::save, path);
        }
        if (!writeAll(fd.get(), bytes)) fail(Op::save, path);
        // Synced before the rename; otherwise a crash could leave the name on a file whose content
        // never reached the disk.
        if (::fsync(fd.get()) != 0) fail(Op::save, path);
        if (!fd.close()) fail(Op::save, path);
        if (::rename(scratch.c_str(), path.c_str()) != 0) fail(Op::save, path);
    } catch (...) {
        ::unlink(scratch.c_str());
        throw;
    }
    syncFolder(folderOf(path));
}

void writeTextAtomically(const fs::path& path, std::string_view text) {
    // Refused before a scratch file is made, so the old file stays untouched.
    if (!isValidUtf8(text)) fail(Op::save, path, EILSEQ);
    writeAtomically(path, text);
}

// Writes straight to the final name, which O_EXCL guarantees is new. The unlink on failure
// therefore removes this call's own file and not an earlier one.
void createExclusive(const fs::path& path, std::string_view bytes) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) fail(Op::create, path);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
        // unlink may change errno, so the cause is saved first.
        const int error = errno;
        ::unlink(path.c_str());
        fail(Op::create, path, error);
    }
}

void moveNoReplace(const fs::path& from, const fs::path& to) {
    const int error = renameNoReplace(from, to);
    if (error == 0) return;
    if (error == EXDEV) return moveAcrossFileSystems(from, to);
    fail(Op::move, from, error);
}

// Takes a file or an empty folder; a folder with content is an error.
void remove(const fs::path& path) {
    if (::remove(path.c_str()) != 0) fail(Op::remove, path);
}

// Removes a folder with its content; a path that doesn't exist is no error.
void removeAll(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error) fail(Op::remove, path, error.value());
}

// Gives a fixed-width stamp such as 20240305T070809Z, so stamps with four-digit years sort by time
// as text. Fractions of a second don't show, and two dates in one second can share a stamp.
std::string utcStamp(Date date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace quillaro::files
