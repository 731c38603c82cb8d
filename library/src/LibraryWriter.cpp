/*
 * Changes script text under the library lock, so that finding the script, reading it, keeping its
 * previous text, writing and updating the current marker form one step towards other processes.
 * change and snapshot take the lock before they call locate, because a script may be renamed or
 * moved after its target was made. The identity, not the path, decides which file is meant.
 */
#include "quillaro/library/LibraryWriter.h"

#include <cerrno>

#include "quillaro/core/Text.h"
#include "quillaro/library/FileTags.h"
#include "quillaro/library/LibraryLock.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/platform/Files.h"

namespace quillaro {
namespace {

// No answer about the path counts as not being a script file.
bool isScriptFile(const std::filesystem::path& path) {
    const auto directory = files::isDirectory(path);
    return directory && !*directory;
}

// The first script of the tree that carries the identity.
std::optional<ScriptItem> findByIdentity(const ScriptLibrary& library, const std::vector<ScriptItem>& items,
                                         const std::string& identity) {
    for (const auto& item : items) {
        if (item.isFolder()) {
            if (auto found = findByIdentity(library, item.children.value_or(std::vector<ScriptItem>{}), identity)) {
                return found;
            }
        } else if (ScriptIdentity::existing(library.url(item.id)) == identity) {
            // Asks for the existing identity only, so a search never tags the files it passes; a
            // file without one matches nothing.
            return item;
        }
    }
    return std::nullopt;
}

bool isBlank(const std::string& text) { return text::trimmingWhitespace(text).empty(); }

}  // namespace

ScriptNotFoundError::ScriptNotFoundError(const ScriptItem& item)
    : Error("“" + item.name + "” is no longer in the script library.") {}

// Tags the script when it has no identity yet, so the target can be followed after a rename.
ScriptTarget LibraryWriter::target(const ScriptItem& item) const {
    return {item, ScriptIdentity::identifier(library.url(item.id))};
}

// A target without an identity is found by its path alone. Otherwise the file at the path must
// carry the identity, or the whole tree is searched for it. Every result returned has an identity,
// which change and snapshot rely on when they dereference it.
ScriptTarget LibraryWriter::locate(const ScriptTarget& target) const {
    const auto path = library.url(target.item.id);
    const bool there = isScriptFile(path);
    if (!target.identity) {
        if (!there) throw FileError(FileError::Operation::read, ENOENT, path);
        return {target.item, ScriptIdentity::identifier(path)};
    }
    const auto carried = there ? ScriptIdentity::existing(path) : std::nullopt;
    if (carried == target.identity) return target;
    // The search comes before the retagging below: if the script had moved and a new untagged file
    // stood in its old place, tagging first would give two files one identity.
    if (auto moved = findByIdentity(library, library.tree(), *target.identity)) return {*moved, target.identity};
    // A file at the place without any identity is the script saved by a program that dropped its
    // tags (an editor writing a new file): it gets its identity back.
    if (there && !carried) {
        writeFileTag(path, fileTagName(fileTagKey::id), *target.identity);
        return target;
    }
    // The file is gone, or a script with another identity has taken its place.
    throw ScriptNotFoundError(target.item);
}

bool LibraryWriter::shouldKeep(const KeepPrevious& keep, const std::string& text,
                               const std::filesystem::path& path) const {
    if (isBlank(text) || keep.unlessEqualTo == text) return false;
    if (!keep.unlessNewestVersion) return true;
    const auto all = versions.versions(path);
    // The list is newest first. A newest version that can't be read differs from any text, so the
    // previous text is kept.
    return all.empty() || versions.read(all.front(), path) != text;
}

ScriptChangeResult LibraryWriter::change(const ScriptTarget& target, const ScriptChange& change) const {
    const FileLock lock = LibraryLock::hold(library);
    const ScriptTarget found = locate(target);
    const auto path = library.url(found.item.id);

    ScriptChangeResult result{found.item, *found.identity, library.read(found.item), {}, false, std::nullopt};
    const std::optional<std::string> edited = change.edit(result.previous);
    result.text = edited.value_or(result.previous);
    // An edit that answers nothing leaves the text alone, but a requested current version still
    // has to be marked below.
    if (!edited && !change.current) return result;

    // Kept before the write: if the snapshot throws, the script still holds its previous text.
    if (change.keep && shouldKeep(*change.keep, result.previous, path)) {
        result.kept = versions.snapshot(result.previous, path, change.keep->label);
    }
    if (result.text != result.previous) {
        library.write(result.text, found.item);
        result.written = true;
    }
    if (change.current) {
        versions.markCurrent(*change.current, path);
    } else {
        // A snapshot above made the previous text current, so the marker has to be checked against
        // the text the script holds now.
        versions.confirmCurrent(result.text, path);
    }
    return result;
}

ScriptSnapshot LibraryWriter::snapshot(const ScriptTarget& target, const std::string& label,
                                       const std::optional<std::string>& text) const {
    const FileLock lock = LibraryLock::hold(library);
    const ScriptTarget found = locate(target);
    ScriptSnapshot result{found.item, *found.identity, text.value_or(library.read(found.item)), std::nullopt};
    // Stays empty for a blank text, while the result still carries that text.
    result.version = versions.snapshot(result.text, library.url(found.item.id), label);
    return result;
}

void LibraryWriter::removeStaleScratchFiles() const {
    library.removeStaleScratchFiles();
    versions.removeStaleScratchFiles();
}

}  // namespace quillaro
