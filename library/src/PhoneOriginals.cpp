/*
 * Files the original recordings behind a take into a subfolder of their own and finds that
 * subfolder again from the take. The only link is a file tag on the take that holds the
 * subfolder's bare name. The lookup starts in the take's own directory, so a take moved without
 * its originals no longer leads to them.
 */
#include "quillaro/library/PhoneOriginals.h"

#include "quillaro/core/LibraryNaming.h"
#include "quillaro/library/FileTags.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

namespace {

const std::string originalsTag = fileTagName(fileTagKey::originals);

// A name read from a tag becomes a path component only when it is a single, ordinary one.
bool isSingleComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

std::filesystem::path PhoneOriginals::keep(const std::vector<std::pair<std::filesystem::path, std::string>>& sources,
                                           const std::filesystem::path& take, const std::filesystem::path& folder) {
    const auto originals = folder / folderName;
    files::createDirectories(originals);
    std::vector<std::string> taken;
    try {
        taken = files::listNames(originals);
    } catch (const FileError&) {
    }
    const auto name = LibraryNaming::unique(take.stem().string(), taken);
    const auto destination = originals / name;
    files::createDirectories(destination);
    for (const auto& [source, fileName] : sources) files::moveNoReplace(source, destination / fileName);
    // Written last, so the tag names a folder only once every source has been moved into it.
    writeFileTag(take, originalsTag, name);
    return destination;
}

std::optional<std::filesystem::path> PhoneOriginals::folder(const std::filesystem::path& take) {
    const auto name = readFileTag(take, originalsTag);
    if (!name || !isSingleComponent(*name)) return std::nullopt;
    auto path = take.parent_path() / folderName / *name;
    if (!files::exists(path)) return std::nullopt;
    return path;
}

}  // namespace quillaro
