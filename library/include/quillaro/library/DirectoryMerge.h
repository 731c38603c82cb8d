#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillaro {

// Moves the content of one folder into another that may hold content of its own, overwriting,
// deleting and renaming nothing: what clashes stays in the source.
struct DirectoryMerge {
    DirectoryMerge() = delete;

    // The paths, relative to the source ("Sub/one.txt"), of the entries that were moved; a moved
    // folder is one entry. A missing source moves nothing and creates nothing. Throws FileError
    // when the destination can't be created, a folder can't be listed or an entry can't be moved;
    // what was moved before that stays moved.
    static std::vector<std::string> move(const std::filesystem::path& from, const std::filesystem::path& into);
};

}  // namespace quillaro
