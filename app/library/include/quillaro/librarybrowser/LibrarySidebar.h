#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

#include "quillaro/kit/FileReveal.h"
#include "quillaro/librarybrowser/SidebarState.h"

class QScrollArea;
class QVBoxLayout;

namespace quillaro {

class DeletionToast;
class KitButton;
class LibraryOutline;
class LibraryStore;
class ScriptsHeader;
class SidebarSearchField;
class SidebarSectionLabel;

// The left column of the editor window: the search field, the "Scripts" header over the library
// tree, the takes of the selected script, and at the bottom the deletion toast over the New
// Script and New Folder buttons. It owns the view state its parts share and turns Up and Down
// into selection moves; everything it changes in the library goes through the store.
class LibrarySidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds toastLifetime{6};

    explicit LibrarySidebar(LibraryStore& store, QWidget* parent = nullptr, FileReveal reveal = FileReveal());

    SidebarState& state() { return state_; }
    LibraryOutline* outline() const { return outline_; }
    ScriptsHeader* header() const { return header_; }
    SidebarSearchField* search() const { return search_; }
    DeletionToast* toast() const { return toast_; }
    QScrollArea* scrollArea() const { return scroll_; }
    SidebarSectionLabel* takesLabel() const { return takesLabel_; }
    KitButton* newScriptButton() const { return newScript_; }
    KitButton* newFolderButton() const { return newFolder_; }
    // The takes list goes under "Takes of this script".
    void setTakesList(QWidget* list);

    // The bottom bar's buttons: a new item at the top level, then its rename.
    void createScript();
    void createFolder();
    // Up (-1) and Down (+1) through the visible rows.
    void moveSelection(int step);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void revealSelection();
    void renameAfter(const std::function<void()>& create);

    LibraryStore& store_;
    SidebarState state_;
    SidebarSearchField* search_;
    QScrollArea* scroll_;
    ScriptsHeader* header_;
    LibraryOutline* outline_;
    SidebarSectionLabel* takesLabel_;
    QVBoxLayout* takesSlot_;
    DeletionToast* toast_;
    KitButton* newScript_;
    KitButton* newFolder_;
};

}  // namespace quillaro
