#pragma once

#include <optional>
#include <string>

#include "quillaro/core/ScriptItem.h"

class QDropEvent;
class QMimeData;

namespace quillaro {

class LibraryStore;
class SidebarState;

// What the sidebar, its outline and its row menu do to the library, each a short sequence of
// store calls; failures become the store's failure text.
namespace SidebarActions {

// Writes a waiting edit, renames to the text as typed, and closes the field either way.
void commitRename(LibraryStore& store, SidebarState& state, const ScriptItem& item, const std::string& text);
// Writes a waiting edit, then moves the item (looked up again by id) to the top level.
void moveToTopLevel(LibraryStore& store, const std::string& id);
// A drop on the top level or on a folder; `text` is what the drag carried, none without text.
// Whether the drop is taken.
bool dropOnTopLevel(LibraryStore& store, SidebarState& state, const std::optional<std::string>& text);
bool dropOnFolder(LibraryStore& store, SidebarState& state, const std::string& folder,
                  const std::optional<std::string>& text);
// The text a drag carries; none without.
std::optional<std::string> draggedText(const QMimeData* mime);
// A drop on the top level, reported to Qt as a move when taken.
void dropOnTopLevel(LibraryStore& store, SidebarState& state, QDropEvent* event);
void finishDrop(QDropEvent* event, bool accepted);
// After a new script or folder: open its folder and start renaming the selected item.
void renameSelected(LibraryStore& store, SidebarState& state);

}  // namespace SidebarActions

}  // namespace quillaro
