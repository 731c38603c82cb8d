/*
 * Carries out the sidebar's renames and drops on the store and keeps the view state in step.
 * Dropped text is cut down to an id by droppedID and the item is moved; finishDrop then tells Qt
 * the result. For a rename, renameSelected opens the field and commitRename closes it. The rename
 * and the move to the top level save the store first, then turn an Error into the store's failure
 * message or clear the old one.
 */
#include "quillaro/librarybrowser/SidebarActions.h"

#include <QDropEvent>
#include <QMimeData>

#include "quillaro/core/LibraryTree.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/librarybrowser/SidebarState.h"
#include "quillaro/platform/Error.h"

namespace quillaro::SidebarActions {

void commitRename(LibraryStore& store, SidebarState& state, const ScriptItem& item, const std::string& text) {
    store.save();
    try {
        store.rename(item, text);
        store.setFailure(std::nullopt);
    } catch (const Error& e) {
        store.setFailure(e.userMessage());
    }
    // Reached after a caught Error as well, so the field closes whether or not the rename worked.
    state.endRename();
}

void moveToTopLevel(LibraryStore& store, const std::string& id) {
    const auto item = LibraryTree::find(id, store.items());
    if (!item) return;
    store.save();
    try {
        store.move(*item, std::nullopt);
        store.setFailure(std::nullopt);
    } catch (const Error& e) {
        store.setFailure(e.userMessage());
    }
}

bool dropOnTopLevel(LibraryStore& store, SidebarState& state, const std::optional<std::string>& text) {
    state.dropped();
    if (!text) return false;
    withMotion(Motion::fast(), [&] { moveToTopLevel(store, SidebarRules::droppedID(*text)); });
    // True means that the drop carried text, not that an item moved: moveToTopLevel passes over an
    // unknown id.
    return true;
}

bool dropOnFolder(LibraryStore& store, SidebarState& state, const std::string& folder,
                  const std::optional<std::string>& text) {
    state.dropped();
    if (!text) return false;
    withMotion(Motion::fast(), [&] {
        state.expand({folder});
        store.move(SidebarRules::droppedID(*text), folder);
    });
    return true;
}

std::optional<std::string> draggedText(const QMimeData* mime) {
    if (!mime || !mime->hasText()) return std::nullopt;
    return mime->text().toStdString();
}

void dropOnTopLevel(LibraryStore& store, SidebarState& state, QDropEvent* event) {
    finishDrop(event, dropOnTopLevel(store, state, draggedText(event->mimeData())));
}

void finishDrop(QDropEvent* event, bool accepted) {
    if (!accepted) return event->ignore();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void renameSelected(LibraryStore& store, SidebarState& state) {
    const auto item = store.selectedItem();
    if (!item) return;
    if (const auto parent = LibraryTree::parentID(item->id)) state.expand({*parent});
    state.startRename(*item);
}

}  // namespace quillaro::SidebarActions
