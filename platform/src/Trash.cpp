/*
 * Moves items into a trash folder and back out. Each item lies in the files folder, with a text of
 * the same name plus ".trashinfo" in the info folder that records where it came from and when it
 * was deleted. moveToTrash writes that record before it moves the item, originalPath reads the
 * path back from it, and restore moves the item out before it deletes the record. The shared name
 * is the only link between the two, so both must change together.
 */
#include "quillaro/platform/Trash.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quillaro/platform/Descriptor.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {
namespace fs = std::filesystem;
namespace {

using Op = FileError::Operation;

// Works on the text of the path, without resolving symbolic links: "/a/b/../c/" becomes "/a/c".
// The last step drops a trailing slash, which would otherwise leave filename() empty and make
// parent_path() return the folder itself.
fs::path normalised(const fs::path& path) {
    std::error_code error;
    fs::path p = fs::absolute(path, error);
    if (error) p = path;
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// Paths in info files are URL-escaped, "/" kept.
std::string escaped(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Goes byte by byte, so a UTF-8 "é" becomes "%C3%A9". The bytes must be unsigned for c >> 4 to
    // stay within the 16 digits.
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign. A cut "%4" at the end, or "%zz", stays in
        // the result as it is written.
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string digits = text.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(digits.c_str(), &end, 16);
            if (digits.size() == 2 && end == digits.c_str() + 2) {
                out += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string localTimeText(Date date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    ::localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

// "Intro.txt", then "Intro.2.txt", "Intro.3.txt", ...
std::string candidateName(const fs::path& name, int n) {
    // Only the last extension counts: "a.tar.gz" becomes "a.tar.2.gz", and ".profile", which has
    // none, becomes ".profile.2".
    if (n == 1) return name.string();
    const std::string stem = name.stem().string(), extension = name.extension().string();
    return stem + "." + std::to_string(n) + extension;
}

void makePrivateFolder(const fs::path& folder) {
    // A folder that is there already is fine and keeps its mode. EEXIST is also reported for a
    // plain file, hence the check that follows.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw FileError(Op::trash, errno, folder);
    if (files::isDirectory(folder) != true) throw FileError(Op::trash, ENOTDIR, folder);
}

}  // namespace

Trash::Trash(fs::path directory, std::shared_ptr<const Clock> clock)
    : directory_(normalised(directory)), clock_(std::move(clock)) {}

Trash Trash::home() { return Trash(xdg::dataHome() / "Trash"); }

// Returns the item's new path in the trash. Errors from the steps below are thrown again as trash
// errors naming the source, so the caller sees the item concerned and not an internal file.
fs::path Trash::moveToTrash(const fs::path& item) const {
    const fs::path source = normalised(item);
    if (!source.has_filename() || source == source.root_path()) throw FileError(Op::trash, EINVAL, item);
    if (!files::exists(source)) throw FileError(Op::trash, ENOENT, source);
    try {
        files::createDirectories(directory_.parent_path());
    } catch (const FileError& e) {
        throw FileError(Op::trash, e.errorNumber(), source);
    }
    makePrivateFolder(directory_);
    makePrivateFolder(filesFolder());
    makePrivateFolder(infoFolder());

    const std::string info = "[Trash Info]\nPath=" + escaped(source.string()) +
                             "\nDeletionDate=" + localTimeText(clock_->wallNow()) + "\n";
    // Each pass tries one name and undoes its own info file before going on to the next or giving
    // up.
    for (int n = 1; n < 100000; ++n) {
        const std::string name = candidateName(source.filename(), n);
        const fs::path infoFile = infoFolder() / (name + ".trashinfo");
        const fs::path trashed = filesFolder() / name;
        // The info file is created first and exclusively: it reserves the name.
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw FileError(Op::trash, errno, source);
        }
        // The record is flushed to disk before the item moves, so a crash in between does not
        // leave a moved item whose origin is lost.
        const bool written = writeAll(fd, info) && ::fsync(fd) == 0;
        // Saved now because close and unlink may overwrite errno.
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoFile.c_str());
            throw FileError(Op::trash, writeError, source);
        }
        if (files::exists(trashed)) {  // left over without its info: keep it, take another name
            ::unlink(infoFile.c_str());
            continue;
        }
        try {
            files::moveNoReplace(source, trashed);
        } catch (const FileError& e) {
            ::unlink(infoFile.c_str());
            // Something took the name after the check above, so the next number is tried. If the
            // source itself has gone, another name would not help.
            if (e.alreadyExists() && files::exists(source)) continue;
            throw FileError(Op::trash, e.errorNumber(), source);
        }
        return trashed;
    }
    throw FileError(Op::trash, EEXIST, source);
}

// Only the last part of the given path is used, to find the info file. Returns nothing when that
// file can't be read or has no "Path=" line.
std::optional<fs::path> Trash::originalPath(const fs::path& trashed) const {
    const auto text = files::read(infoFolder() / (trashed.filename().string() + ".trashinfo"));
    if (!text) return std::nullopt;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // A last line without a newline still counts.
        if (end == std::string::npos) end = text->size();
        const std::string line = text->substr(start, end - start);
        if (line.rfind("Path=", 0) == 0) {
            const fs::path path = unescaped(line.substr(5));
            // A relative path is taken from the folder that holds the trash folder.
            return path.is_absolute() ? path : directory_.parent_path() / path;
        }
        start = end + 1;
    }
    return std::nullopt;
}

void Trash::restore(const fs::path& trashed, const fs::path& target) const {
    const fs::path item = normalised(trashed);
    // Accepts only direct children of the files folder, not something deeper inside a trashed
    // folder, since only those have an info file.
    if (item.parent_path() != filesFolder() || !files::exists(item)) throw FileError(Op::restore, ENOENT, trashed);
    try {
        files::moveNoReplace(item, target);
    } catch (const FileError& e) {
        // The info file is still there at this point, so a failed restore can be tried again and
        // the original path stays known.
        throw FileError(Op::restore, e.errorNumber(), target);
    }
    ::unlink((infoFolder() / (item.filename().string() + ".trashinfo")).c_str());
}

}  // namespace quillaro
