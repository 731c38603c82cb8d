/*
 * Holds the sidebar's view state: the open folders, the rename in progress, the query and the drop
 * marks. Changes go out as signals, except for the draft name, and setting a query or mark to its
 * present value emits nothing. The rules at the end work without that state: they pick the folders
 * to open and read the id from dropped text.
 */
#include "quillaro/librarybrowser/SidebarState.h"

#include "quillaro/core/LibraryTree.h"

namespace quillaro {

void SidebarState::toggle(const std::string& folder) {
    // erase returns how many it removed, so 0 means that the folder was closed and is to be
    // opened.
    if (!expanded_.erase(folder)) expanded_.insert(folder);
    emit expandedChanged();
}

void SidebarState::expand(const std::vector<std::string>& folders) {
    bool grew = false;
    // The insert stands left of the || so that it runs for each folder, even after one was new.
    for (const auto& folder : folders) grew = expanded_.insert(folder).second || grew;
    if (grew) emit expandedChanged();
}

void SidebarState::startRename(const ScriptItem& item) {
    // Copied first: committing the open field reloads the tree the item may come from.
    std::string id = item.id, name = item.name;
    if (renamingID_ == id) return;  // the open field keeps what was typed
    // Sent while the old id and draft are still in place, so that a listener can commit them
    // first.
    if (renamingID_) emit renameStarting();
    draftName_ = std::move(name);
    renamingID_ = std::move(id);
    emit renamingChanged();
}

void SidebarState::setDraftName(std::string text) { draftName_ = std::move(text); }

void SidebarState::endRename() {
    if (!renamingID_) return;
    renamingID_.reset();
    emit renamingChanged();
}

void SidebarState::setQuery(std::string query) {
    if (query == query_) return;
    query_ = std::move(query);
    emit queryChanged();
}

void SidebarState::dragEntered(const std::string& folder) {
    if (dropTarget_ == folder) return;
    dropTarget_ = folder;
    emit dropTargetChanged();
}

void SidebarState::dragExited(const std::string& folder) {
    // A's exit can arrive after B's entry, and must not clear B's mark.
    if (dropTarget_ != folder) return;
    dropTarget_.reset();
    emit dropTargetChanged();
}

void SidebarState::setRootTargeted(bool targeted) {
    if (targeted == rootTargeted_) return;
    rootTargeted_ = targeted;
    emit rootTargetedChanged();
}

void SidebarState::dropped() {
    setRootTargeted(false);
    if (dropTarget_) {
        dropTarget_.reset();
        emit dropTargetChanged();
    }
}

namespace SidebarRules {

std::vector<std::string> foldersForSearch(const std::vector<ScriptItem>& tree, std::string_view query) {
    return LibraryTree::folderIDs(LibraryTree::filtered(tree, query));
}

std::vector<std::string> foldersToReveal(const std::optional<std::string>& selection,
                                         const std::vector<ScriptItem>& tree) {
    std::vector<std::string> ids;
    if (!selection) return ids;
    for (const auto& folder : LibraryTree::ancestors(*selection, tree)) ids.push_back(folder.id);
    return ids;
}

std::string droppedID(std::string_view text) {
    const auto end = text.find_first_of("\r\n");
    // Without a line break end is npos, and substr takes the whole text.
    return std::string(text.substr(0, end));
}

}  // namespace SidebarRules

}  // namespace quillaro
