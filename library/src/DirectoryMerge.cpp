/*
 * Merges one folder into another without replacing anything: an entry whose name is free moves
 * whole, folders present on both sides are merged by recursion, and other clashes stay in the
 * source.
 */
#include "quillaro/library/DirectoryMerge.h"

#include "quillaro/platform/Files.h"

namespace quillaro {

// Answers the moved paths relative to the source: with "a/x" on both sides and "a/y" only in the
// source, it gives "a/y". Source folders that were merged stay behind, even when emptied.
std::vector<std::string> DirectoryMerge::move(const std::filesystem::path& from, const std::filesystem::path& into) {
    std::vector<std::string> moved;
    if (!files::exists(from)) return moved;
    if (!files::exists(into)) files::createDirectories(into);
    for (const auto& name : files::listNames(from)) {
        const auto source = from / name;
        const auto destination = into / name;
        if (!files::exists(destination)) {
            try {
                files::moveNoReplace(source, destination);
                moved.push_back(name);
                continue;
            } catch (const FileError& e) {
                // Something took the name since it was checked: that is a clash, not a failure.
                if (!e.alreadyExists()) throw;
            }
        }
        if (files::isDirectory(source) != true || files::isDirectory(destination) != true) continue;
        for (const auto& inner : DirectoryMerge::move(source, destination)) moved.push_back(name + "/" + inner);
    }
    return moved;
}

}  // namespace quillaro
