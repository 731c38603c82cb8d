// Changes on disk made by other programs (an assistant through quillaro-mcp, a file manager):
// each batch rereads the tree and, unless an edit of it waits, the open script. The open script
// renamed or moved meanwhile is followed by its identity: it stays open under its new name, so
// nothing typed into it goes astray.

#include "LibraryStorePrivate.h"
#include "quillaro/librarybrowser/DirectoryWatcher.h"

namespace quillaro {

void LibraryStore::startWatching() {
    const QPointer<LibraryStore> self(this);
    auto* watcher = new DirectoryWatcher(
        [self] {
            if (!self.isNull()) self->reloadFromDisk();
        },
        services_.timeline, this);
    watcher->start(library_.root());
    delete std::exchange(watcher_, watcher);
}

void LibraryStore::reloadFromDisk() {
    auto items = library_.contents(library_.root());
    // The selection moves before the tree is told of, so no one sees the open script gone.
    const bool followed = followOpenScript(items);
    assign(items_, std::move(items), &LibraryStore::itemsChanged);
    recomputeUnversioned();
    if (followed) {
        emit selectionChanged();
        rememberSelection();
    }
    refreshHistory();
    const auto item = selectedItem();
    // A waiting edit is written over whatever changed; the text it replaces is kept as a version
    // when the edit is saved.
    if (!item || item->isFolder() || hasPendingEdit(item->id)) return;
    std::string text = library_.read(*item);
    setDiskText(*item, text);
    if (text == text_) return;
    rewritten_ = true;
    assignText(std::move(text));
}

bool LibraryStore::followOpenScript(const std::vector<ScriptItem>& items) {
    if (!selection_ || !openIdentity_ || LibraryTree::find(*selection_, items)) return false;
    std::string moved;
    try {
        moved = writer().locate(ScriptTarget{ScriptItem(*selection_, "", ScriptItem::Kind::script), openIdentity_}).item.id;
    } catch (const Error&) {
        return false;  // gone from the library: the selection keeps its name
    }
    followRenamed(*selection_, moved);
    selection_ = std::move(moved);
    return true;
}

}  // namespace quillaro
