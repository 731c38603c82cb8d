// Changes on disk made by other programs (an assistant through quillaro-mcp, a file manager):
// each batch rereads the tree and, unless an edit of it waits, the open script.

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
    reload();
    refreshHistory();
    const auto item = selectedItem();
    // A waiting edit is written over whatever changed; the text it replaces is kept as a version
    // when the edit is saved.
    if (!item || item->isFolder() || hasPendingEdit(item->id)) return;
    std::string text = library_.read(*item);
    setDiskText(*item, text);
    assign(text_, std::move(text), &LibraryStore::textChanged);
}

}  // namespace quillaro
