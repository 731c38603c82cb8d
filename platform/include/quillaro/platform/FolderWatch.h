#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "quillaro/platform/Descriptor.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// The folder can't be watched: the kernel gave no inotify descriptor (the per-user limit of
// instances), or the folder is missing or out of watches.
class FolderWatchError : public Error {
public:
    explicit FolderWatchError(int errorNumber);
};

// Changes anywhere under a folder, from one inotify descriptor: every visible folder of the tree
// is watched, folders that appear later included. Hidden entries are left out, as the library's
// listing leaves them out, and symbolic links are never followed. The caller polls descriptor()
// for reading and then calls readChanges(). Not thread-safe; one owner.
class FolderWatch {
public:
    // Watches the folder and everything below it; throws FolderWatchError when the folder itself
    // can't be watched. A folder below it that can't be (the watch limit reached) is left out.
    explicit FolderWatch(const std::filesystem::path& root);
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Readable when events wait; non-blocking.
    int descriptor() const { return fd_.get(); }
    // Reads every event waiting and answers how many changes they were; a lost queue (overflow)
    // counts as one, and the tree is then watched anew. Folders that came in get their watches.
    std::size_t readChanges();
    // The folders watched now.
    std::size_t watchedFolders() const { return folders_.size(); }

private:
    void watchTree(const std::filesystem::path& folder);
    void watchChildren(const std::filesystem::path& folder);
    bool watchFolder(const std::filesystem::path& folder);
    void forgetTree(const std::filesystem::path& folder);

    std::filesystem::path root_;
    Descriptor fd_;
    std::unordered_map<int, std::filesystem::path> folders_;  // by watch descriptor
};

}  // namespace quillaro
