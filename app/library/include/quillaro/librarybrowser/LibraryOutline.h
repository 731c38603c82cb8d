#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "quillaro/core/ScriptItem.h"
#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/InlineTextField.h"
#include "quillaro/librarybrowser/LibraryRow.h"
#include "quillaro/librarybrowser/LibraryRowMenu.h"
#include "quillaro/librarybrowser/OutlineRows.h"

class QMenu;

namespace quillaro {

class LibraryStore;
class MotionValue;
class SidebarState;

// The library tree inside the sidebar: one painted view of the visible rows (the store's tree,
// filtered by the search, flattened through the open folders), hit-tested per row. It reads
// the store and the sidebar's state and changes them only through the sidebar's actions.
class LibraryOutline : public QWidget {
    Q_OBJECT
public:
    LibraryOutline(LibraryStore& store, SidebarState& state, FileReveal reveal = FileReveal(),
                   QWidget* parent = nullptr);
    ~LibraryOutline() override;

    const std::vector<ScriptItem>& tree() const { return tree_; }
    const std::vector<OutlineRow>& rows() const { return rows_; }
    // The rectangle of an item's row; nothing when it is not shown.
    std::optional<QRect> rowRect(const std::string& id) const;
    std::optional<std::size_t> rowIndex(const std::string& id) const;
    LibraryRowFields fields(const OutlineRow& row) const;
    // The pointer's row, the one that shows its actions menu.
    const std::optional<std::string>& hovered() const { return hovered_; }
    InlineTextField* renameField() const { return field_; }
    // A row's opacity: below 1 while it fades in.
    double rowOpacity(const std::string& id) const;
    // Whether any row's look is still moving.
    bool animating() const;
    // The row menu of an item, shown at a global position.
    QMenu* popUpMenu(const ScriptItem& item, QPoint global);
    // What a click on a row does (a double-click also renames), and its disclosure triangle.
    void select(const ScriptItem& item, bool rename);
    void toggle(const std::string& folder);

    // Filters, flattens and lays out the rows again; the sidebar calls it on every change.
    void rebuild();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Motions;

    const OutlineRow* rowAt(QPoint point) const;
    QRect rectOf(std::size_t row) const;
    LibraryRow::Look lookOf(const OutlineRow& row) const;
    void setHovered(std::optional<std::string> id);
    void syncMotions();
    void fadeIn(const std::unordered_map<std::string, std::size_t>& before);
    void syncRenameField();
    void commitOpenField();
    void closeField();
    void startDrag(const ScriptItem& item);
    void dragOver(QPoint point);
    LibraryRowMenu::Callbacks menuCallbacks();

    LibraryStore& store_;
    SidebarState& state_;
    FileReveal reveal_;
    std::vector<ScriptItem> tree_;
    std::vector<OutlineRow> rows_;
    std::unordered_map<std::string, std::size_t> index_;
    std::optional<std::string> hovered_;
    // Animated looks of the few rows whose states change (hover, selection, drop, toggle).
    std::unordered_map<std::string, std::unique_ptr<Motions>> motions_;
    // Rows fading in after an animated change brought them (a toggle, a drop, a new item).
    std::unordered_map<std::string, std::unique_ptr<MotionValue>> appearing_;
    bool itemsChanging_ = false;
    std::optional<std::string> lastSelection_;
    std::optional<std::string> lastDropTarget_;
    std::optional<std::string> lastHovered_;
    std::unordered_set<std::string> lastExpanded_;

    QPointer<InlineTextField> field_;
    std::optional<ScriptItem> fieldItem_;
    bool committing_ = false;  // a rename is being written: the field stays closed meanwhile

    std::optional<std::string> pressed_;  // the row a left press went down on, a drag's source
    QPoint pressPoint_;
    std::optional<std::string> dragFolder_;  // the folder row the current drag is over
};

}  // namespace quillaro
