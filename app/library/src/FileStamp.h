#pragma once

#include <cstdint>
#include <filesystem>

#include <sys/stat.h>

namespace quillaro {

// What tells a file's present content from an earlier one without reading it: an atomic
// replacement gives a new inode, a change in place a new size or modification time.
struct FileStamp {
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modified = 0;  // nanoseconds

    static FileStamp of(const std::filesystem::path& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return {};
        return {info.st_ino, info.st_size, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
    }
    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp&) const = default;
};

}  // namespace quillaro
