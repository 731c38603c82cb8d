// Changes to the tree: create, duplicate, rename, move, delete to the Trash and undo.

#include "LibraryStorePrivate.h"
#include "quillaro/core/LibraryNaming.h"
#include "quillaro/librarybrowser/LibraryTexts.h"

namespace quillaro {

void LibraryStore::newScript(const std::optional<std::string>& folder) {
    createScript(std::string(LibraryNaming::fallback), folder);
}

void LibraryStore::newFolder(const std::optional<std::string>& folder) {
    createAndSelect([&] { return library_.createFolder(texts::newFolderName, folder); });
}

std::optional<ScriptItem> LibraryStore::createScript(const std::string& name, const std::optional<std::string>& folder) {
    return createAndSelect([&] { return library_.createScript(name, folder); });
}

// Runs create inside the try block, so an Error from any kind of creation ends up in the failure
// text and gives nullopt. The reload comes before the selection because loadSelected finds the new
// item in items_.
std::optional<ScriptItem> LibraryStore::createAndSelect(const std::function<ScriptItem()>& create) {
    try {
        auto created = create();
        reload();
        setSelection(created.id);
        setFailure(std::nullopt);
        return created;
    } catch (const Error& e) {
        setFailure(e.userMessage());
        return std::nullopt;
    }
}

void LibraryStore::duplicate(const ScriptItem& item) {
    if (item.isFolder()) return;
    // The text typed last may exist only in memory; it is written first so that the copy includes
    // it.
    if (selection_ == item.id) save();
    createAndSelect([&] { return library_.duplicate(item); });
}

// An Error from the library goes on to the caller here; no failure text is set.
void LibraryStore::rename(const ScriptItem& item, const std::string& name) {
    const auto renamed = library_.rename(item, name);
    // Waiting edits get their new ids before setSelection, since that calls save, which would
    // otherwise write them under the old name.
    followRenamed(item.id, renamed.id);
    reload();
    if (selection_ && isSameOrInside(*selection_, item.id)) setSelection(renamed.id);
}

void LibraryStore::move(const ScriptItem& item, const std::optional<std::string>& folder) {
    const auto moved = library_.move(item, folder);
    followRenamed(item.id, moved.id);
    reload();
    if (selection_ == item.id) setSelection(moved.id);
}

void LibraryStore::move(const std::string& id, const std::optional<std::string>& folder) {
    const auto item = LibraryTree::find(id, items_);
    if (!item) return;
    // A folder can't go into itself or its own contents: moving "A" to "A" or to "A/B" does
    // nothing.
    if (folder && isSameOrInside(*folder, item->id)) return;
    // Written while the script is still at its old place. An edit that fails here moves along
    // through followRenamed.
    save();
    try {
        move(*item, folder);
        setFailure(std::nullopt);
    } catch (const Error& e) {
        setFailure(e.userMessage());
    }
}

// Whether the open script is affected is settled before the deletion. Deleting a folder around it
// counts as well.
void LibraryStore::deleteItem(const ScriptItem& item) {
    const bool reselect = selection_ && isSameOrInside(*selection_, item.id);
    try {
        remove(item, reselect);
        setFailure(std::nullopt);
    } catch (const Error& e) {
        setFailure(e.userMessage());
    }
}

void LibraryStore::remove(const ScriptItem& item, bool reselect) {
    // The script goes to the Trash with its newest text, so an undo brings that back.
    if (reselect) save();
    // If this throws, the lines below are skipped: the waiting edits, the tree and the earlier
    // deletion stay as they were.
    auto deletion = library_.deleteItem(item);
    // An edit that could not be written goes with its script: writing it later would bring the
    // deleted script back.
    dropPendingInside(item.id);
    setLastDeletion(std::move(deletion));
    reload();
    if (reselect) {
        const auto first = LibraryTree::firstScript(items_);
        setSelection(first ? std::optional(first->id) : std::nullopt);
    }
}

void LibraryStore::undoDelete() {
    if (!lastDeletion_) return;
    // A copy, because the next call empties lastDeletion_.
    const Deletion deletion = *lastDeletion_;
    setLastDeletion(std::nullopt);
    try {
        const auto restored = library_.restore(deletion);
        reload();
        setSelection(restored.id);
        setFailure(std::nullopt);
    } catch (const Error& e) {
        setFailure(e.userMessage());
    }
}

// Edits still waiting (their write failed) follow their script to its new place, so a retry
// never writes to the old name.
void LibraryStore::followRenamed(const std::string& from, const std::string& to) {
    if (from == to) return;
    // Swaps the leading part of the id. With from "Drafts" and to "Old", "Drafts/a" becomes "Old"
    // + "/a", and "Drafts" itself becomes "Old". The id must begin with from, which isSameOrInside
    // ensures at each use.
    const auto moved = [&](const std::string& id) { return to + id.substr(from.size()); };
    for (auto& edit : pending_) {
        if (isSameOrInside(edit.target.item.id, from)) edit.target.item.id = moved(edit.target.item.id);
    }
    // The known disk text moves too, so that waitToWrite and save still match it to the script by
    // id.
    if (diskText_ && isSameOrInside(diskText_->first, from)) diskText_->first = moved(diskText_->first);
}

void LibraryStore::dropPendingInside(const std::string& id) {
    std::erase_if(pending_, [&](const PendingEdit& edit) { return isSameOrInside(edit.target.item.id, id); });
}

}  // namespace quillaro
