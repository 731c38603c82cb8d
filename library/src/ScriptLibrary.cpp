/*
 * Presents a directory tree of .txt files as a library of scripts and folders. Items are addressed
 * by ids, which are paths relative to the root: url() turns an id into a path and identifier()
 * goes the other way. A rename or move therefore changes the id, and callers must go on with the
 * returned item. Creating, renaming, moving and restoring hold the library lock from choosing a
 * free name to the file operation, so no other holder can take the name in between.
 */
#include "quillaro/library/ScriptLibrary.h"

#include <cerrno>

#include "quillaro/core/LibraryNaming.h"
#include "quillaro/core/LibraryOrder.h"
#include "quillaro/core/LibraryTree.h"
#include "quillaro/core/StorageFolder.h"
#include "quillaro/library/LibraryLock.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/ScratchFiles.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {
namespace fs = std::filesystem;
namespace {

using Kind = ScriptItem::Kind;
constexpr std::string_view dotExtension = ".txt";

// Drops the empty last component that a trailing slash leaves, so "/data/Scripts/" and
// "/data/Scripts" compare equal. The has_relative_path() test spares "/" itself.
fs::path standardised(const fs::path& path) {
    fs::path p = path.lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// A prefix alone isn't enough: "/lib/Talks2" starts with "/lib/Talks", but the next character is
// "2" and not a slash. A path doesn't count as inside itself.
bool isInside(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path[folder.size()] == '/' || folder.back() == '/');
}

// The strict comparison keeps a file called just ".txt" from becoming a script with an empty name.
bool isScriptFileName(std::string_view name) {
    return name.size() > dotExtension.size() && name.substr(name.size() - dotExtension.size()) == dotExtension;
}

std::string withoutExtension(std::string_view name) {
    return std::string(isScriptFileName(name) ? name.substr(0, name.size() - dotExtension.size()) : name);
}

std::string fileName(const std::string& name, Kind kind) {
    return kind == Kind::script ? name + std::string(dotExtension) : name;
}

// The stale scratch files of the folder and of every visible folder inside it.
void removeStaleScratch(const fs::path& folder) {
    scratch::removeStale(folder);
    try {
        for (const auto& entry : files::list(folder)) {
            if (entry.isDirectory) removeStaleScratch(entry.path);
        }
    } catch (const FileError&) {
    }
}

}  // namespace

LibraryIdentifierError::LibraryIdentifierError(const std::string& id)
    : Error("“" + id + "” isn’t an item of the script library.") {}

// The root is normalised once here because identifier() compares it as text with normalised paths.
ScriptLibrary::ScriptLibrary(fs::path root, Trash trash) : root_(standardised(root)), trash_(std::move(trash)) {}

ScriptLibrary ScriptLibrary::standard() {
    return ScriptLibrary(xdg::dataHome() / StorageFolder::current().name / "Scripts");
}

void ScriptLibrary::prepare() const {
    if (!files::exists(root_)) files::createDirectories(root_);
}

// Resolves an id one component at a time; an unset or empty id is the root. For "Talks/Intro.txt"
// end is 5, then 15, and each part is added to the root. Empty parts are refused, so "/Talks",
// "Talks/" and "Talks//Intro.txt" all throw.
fs::path ScriptLibrary::url(const std::optional<std::string>& id) const {
    if (!id || id->empty()) return root_;
    if (id->front() == '/' || id->find('\0') != std::string::npos) throw LibraryIdentifierError(*id);
    fs::path path = root_;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(id->find('/', start), id->size());
        const std::string_view component = std::string_view(*id).substr(start, end - start);
        if (component.empty() || component == "." || component == "..") throw LibraryIdentifierError(*id);
        path /= component;
        if (end == id->size()) return path;
        // A folder on the way must be a real folder: a link could lead anywhere.
        std::error_code error;
        // A component that doesn't exist isn't a link and passes, so a returned path is no proof
        // that the item is there.
        if (fs::is_symlink(fs::symlink_status(path, error))) throw LibraryIdentifierError(*id);
        start = end + 1;
    }
}

// With the root "/data/Scripts", "/data/Scripts/Talks/Intro.txt" becomes "Talks/Intro.txt" and the
// root itself becomes the empty id. A path outside the root yields only its file name, not an
// error.
std::string ScriptLibrary::identifier(const fs::path& url) const {
    const fs::path path = standardised(url);
    const std::string p = path.string(), r = root_.string();
    if (p == r) return "";
    if (isInside(p, r)) {
        std::string rest = p.substr(r.size());
        rest.erase(0, rest.find_first_not_of('/'));
        return rest;
    }
    return path.filename().string();
}

std::vector<ScriptItem> ScriptLibrary::tree() const { return contents(root_); }

// Recurses into folders and skips files that aren't scripts. A folder that can't be listed counts
// as empty, so it doesn't take the rest of the tree down with it.
std::vector<ScriptItem> ScriptLibrary::contents(const fs::path& folder) const {
    std::vector<files::DirectoryEntry> entries;
    try {
        entries = files::list(folder);
    } catch (const FileError&) {
        return {};
    }
    std::vector<ScriptItem> items;
    for (const auto& entry : entries) {
        if (entry.isDirectory) {
            items.emplace_back(identifier(entry.path), entry.name, Kind::folder, contents(entry.path));
        } else if (isScriptFileName(entry.name)) {
            items.emplace_back(identifier(entry.path), withoutExtension(entry.name), Kind::script);
        }
    }
    return LibraryOrder::sorted(std::move(items));
}

// Names come back without the script extension: the file "Intro.txt" and a folder "Intro" both
// give "Intro", so a new item avoids either kind.
std::vector<std::string> ScriptLibrary::siblingNames(const std::optional<std::string>& folder) const {
    std::vector<std::string> names;
    try {
        for (const auto& name : files::listNames(url(folder))) {
            if (!files::isHidden(name)) names.push_back(withoutExtension(name));
        }
    } catch (const Error&) {
        return {};
    }
    return names;
}

ScriptItem ScriptLibrary::createScript(std::string_view proposedName, const std::optional<std::string>& folder) const {
    const FileLock lock = LibraryLock::hold(*this);
    // Resolved before siblingNames(), which answers an invalid id with an empty list; here the
    // error reaches the caller.
    const fs::path parent = url(folder);
    const std::string name = LibraryNaming::unique(proposedName, siblingNames(folder));
    const fs::path file = parent / fileName(name, Kind::script);
    files::createExclusive(file, "");
    return ScriptItem(identifier(file), name, Kind::script);
}

ScriptItem ScriptLibrary::createFolder(std::string_view proposedName, const std::optional<std::string>& folder) const {
    const FileLock lock = LibraryLock::hold(*this);
    const fs::path parent = url(folder);
    const std::string name = LibraryNaming::unique(proposedName, siblingNames(folder));
    const fs::path directory = parent / name;
    files::createDirectory(directory);
    return ScriptItem(identifier(directory), name, Kind::folder, std::vector<ScriptItem>{});
}

std::string ScriptLibrary::read(const ScriptItem& item) const {
    try {
        return files::readText(url(item.id)).value_or("");
    } catch (const LibraryIdentifierError&) {
        return "";
    }
}

void ScriptLibrary::write(std::string_view text, const ScriptItem& item) const {
    const FileLock lock = LibraryLock::hold(*this);
    // The replacement takes over every tag of the old file before it is renamed into place, so
    // the identity is never missing, not even for a moment.
    files::writeTextAtomically(itemURL(item), text);
}

ScriptItem ScriptLibrary::rename(const ScriptItem& item, std::string_view proposedName) const {
    const FileLock lock = LibraryLock::hold(*this);
    const fs::path source = itemURL(item);
    const fs::path folder = source.parent_path();
    const std::string folderID = identifier(folder);
    std::vector<std::string> taken;
    // The item's own name doesn't count as taken, or keeping it would be a clash with itself.
    for (auto& name : siblingNames(folderID)) {
        if (LibraryOrder::compareNames(name, item.name) != 0) taken.push_back(std::move(name));
    }
    const std::string name = LibraryNaming::unique(proposedName, taken);
    const fs::path target = folder / fileName(name, item.kind);
    if (target == source) return item;
    files::moveNoReplace(source, target);
    return ScriptItem(identifier(target), name, item.kind, item.children);
}

ScriptItem ScriptLibrary::move(const ScriptItem& item, const std::optional<std::string>& folder) const {
    const FileLock lock = LibraryLock::hold(*this);
    const fs::path source = itemURL(item);
    const fs::path destination = url(folder);
    const std::string s = source.string(), d = destination.string();
    // A folder can't go into itself or below itself: moving "Talks" to "Talks/Old" hands the item
    // back unchanged.
    if (d == s || isInside(d, s)) return item;
    // Without this, the item's own name would be among the taken ones in its present folder.
    if (destination == source.parent_path()) return item;
    const std::string name = LibraryNaming::unique(item.name, siblingNames(folder));
    const fs::path target = destination / fileName(name, item.kind);
    files::moveNoReplace(source, target);
    return ScriptItem(identifier(target), name, item.kind, item.children);
}

Deletion ScriptLibrary::deleteItem(const ScriptItem& item) const {
    const FileLock lock = LibraryLock::hold(*this);
    return Deletion{item, trash_.moveToTrash(itemURL(item))};
}

ScriptItem ScriptLibrary::restore(const Deletion& deletion) const {
    const FileLock lock = LibraryLock::hold(*this);
    if (!deletion.trashedAt) throw FileError(FileError::Operation::restore, ENOENT);
    // Called only for its check: an empty or invalid id throws before the trash is touched.
    itemURL(deletion.item);
    const auto folder = LibraryTree::parentID(deletion.item.id);
    const fs::path parent = url(folder);
    // The old name may have been taken since the deletion, so the item can come back under another
    // name and id.
    const std::string name = LibraryNaming::unique(deletion.item.name, siblingNames(folder));
    const fs::path target = parent / fileName(name, deletion.item.kind);
    trash_.restore(*deletion.trashedAt, target);
    return ScriptItem(identifier(target), name, deletion.item.kind, deletion.item.children);
}

ScriptItem ScriptLibrary::duplicate(const ScriptItem& item) const {
    // createScript() and write() take the library lock again while it is held here, so hold() has
    // to allow nesting.
    const FileLock lock = LibraryLock::hold(*this);
    if (item.isFolder()) throw FileError(FileError::Operation::copy, ENOTSUP);
    itemURL(item);
    const auto folder = LibraryTree::parentID(item.id);
    const std::string name = LibraryNaming::copyName(item.name, siblingNames(folder));
    const ScriptItem copy = createScript(name, folder);
    write(read(item), copy);
    return copy;
}

std::optional<Date> ScriptLibrary::modifiedDate(const ScriptItem& item) const {
    try {
        return files::modificationDate(url(item.id));
    } catch (const LibraryIdentifierError&) {
        return std::nullopt;
    }
}

void ScriptLibrary::removeStaleScratchFiles() const { removeStaleScratch(root_); }

fs::path ScriptLibrary::itemURL(const ScriptItem& item) const {
    // url() reads an empty id as the root. Refusing it here keeps write, rename, move and delete
    // from being aimed at the whole library.
    if (item.id.empty()) throw LibraryIdentifierError(item.id);
    return url(item.id);
}

}  // namespace quillaro
