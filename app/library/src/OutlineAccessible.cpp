/*
 * Presents the rows of a LibraryOutline to assistive technology as the children of a tree,
 * although the rows are not objects of their own. Once install has registered the factory, Qt gets
 * an OutlineAccessible for each outline, and child makes a row's interface when it is first asked
 * for. Interfaces are kept in rows_ under a key made from the item's id, and each looks up its
 * present position by that key whenever it is questioned. Answers come from the outline's current
 * rows, and actions go back to the outline's own methods.
 */
#include "OutlineAccessible.h"

#include <QAccessibleActionInterface>

#include <mutex>

#include "quillaro/librarybrowser/LibraryOutline.h"
#include "quillaro/librarybrowser/LibraryRowLook.h"
#include "quillaro/librarybrowser/LibraryTexts.h"

namespace quillaro {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Names a row independently of its position. The placeholder under folder "Drafts" gets
// "Drafts\n", and one without an item row above it gets "\n"; the newline at the end is how index
// tells placeholders from items. The index must be within rows().
std::string keyOf(const LibraryOutline& outline, std::size_t index) {
    const auto& row = outline.rows()[index];
    if (!row.isPlaceholder()) return row.item->id;
    // The placeholder belongs to the folder row above it.
    return index > 0 && !outline.rows()[index - 1].isPlaceholder() ? outline.rows()[index - 1].item->id + "\n" : "\n";
}

// Holds a key instead of an index or a row pointer, since both go stale when the outline's rows
// change. OutlineAccessible deletes these objects in its destructor, so outline_ stays usable for
// as long as they exist.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(const OutlineAccessible* outline, std::string key) : outline_(outline), key_(std::move(key)) {}

    // A row that has left the outline becomes invalid but its interface is not deleted; it is
    // valid again if the same key returns.
    bool isValid() const override { return index() >= 0; }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<OutlineAccessible*>(outline_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    void setText(QAccessible::Text, const QString&) override {}
    // Qt finds the actions only through this cast; without it the row would be readable but could
    // not be operated.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        const OutlineRow* row = current();
        if (!row) return {};
        if (row->isPlaceholder()) return t == QAccessible::Name ? qs(std::string(texts::emptyFolder)) : QString();
        const auto fields = outline().fields(*row);
        switch (t) {
            case QAccessible::Name: return qs(row->item->name);
            case QAccessible::Description:
                return qs(LibraryRowLook::help(*row->item, fields.hasUnsavedChanges, fields.takeCount));
            default: return {};
        }
    }

    // Rows are laid out in the outline's coordinates, while accessibility wants screen
    // coordinates. The rectangle spans the full width, however deep the item is nested.
    QRect rect() const override {
        const int i = index();
        if (i < 0) return {};
        const QRect r(0, OutlineRows::top(std::size_t(i)), outline().width(), LibraryRowLook::height);
        return QRect(outline().mapToGlobal(r.topLeft()), r.size());
    }

    // A vanished row reports invalid, and a placeholder the default state, so it can't be
    // selected. For folders exactly one of expanded and collapsed is set; scripts have neither.
    QAccessible::State state() const override {
        QAccessible::State s;
        const OutlineRow* row = current();
        if (!row) {
            s.invalid = true;
            return s;
        }
        if (row->isPlaceholder()) return s;
        const auto fields = outline().fields(*row);
        s.selectable = true;
        s.selected = fields.isSelected;
        if (row->item->isFolder()) {
            s.expandable = true;
            s.expanded = fields.isExpanded;
            s.collapsed = !fields.isExpanded;
        }
        return s;
    }

    QStringList actionNames() const override {
        const OutlineRow* row = current();
        if (!row || row->isPlaceholder()) return {};
        QStringList names{pressAction(), showMenuAction()};
        // Put in front, so a folder lists toggle, press, menu and a script only press, menu.
        if (row->item->isFolder()) names.prepend(toggleAction());
        return names;
    }
    QString localizedActionDescription(const QString& name) const override {
        const OutlineRow* row = current();
        if (!row || row->isPlaceholder()) return {};
        if (name == toggleAction()) return qs(LibraryRowLook::disclosureLabel(*row->item, outline().fields(*row).isExpanded));
        if (name == showMenuAction()) return qs(LibraryRowLook::actionsLabel(*row->item));
        return QAccessibleActionInterface::localizedActionDescription(name);
    }
    // The row's click, its disclosure triangle and its actions button.
    void doAction(const QString& name) override {
        const OutlineRow* row = current();
        if (!row || row->isPlaceholder()) return;
        // A copy, because the outline may rebuild its rows while it carries out the action, and
        // row would then point to nothing valid.
        const ScriptItem item = *row->item;
        if (name == pressAction()) {
            outline().select(item, false);
        } else if (name == toggleAction() && item.isFolder()) {
            outline().toggle(item.id);
        } else if (name == showMenuAction()) {
            outline().popUpMenu(item, rect().bottomLeft());
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    LibraryOutline& outline() const { return *outline_->outline(); }
    // Gives -1 when the key matches no row. Item keys use the outline's own lookup; placeholder
    // keys have no id to look up, so the rows are searched one by one.
    int index() const {
        const auto& rows = outline().rows();
        if (!key_.ends_with('\n')) {
            const auto found = outline().rowIndex(key_);
            return found ? int(*found) : -1;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].isPlaceholder() && keyOf(outline(), i) == key_) return int(i);
        }
        return -1;
    }
    // The pointer goes into the outline's row list: use it at once and don't keep it across
    // anything that may change the rows.
    const OutlineRow* current() const {
        const int i = index();
        return i < 0 ? nullptr : &outline().rows()[std::size_t(i)];
    }

    const OutlineAccessible* outline_;
    std::string key_;
};

}  // namespace

OutlineAccessible::OutlineAccessible(LibraryOutline* outline) : QAccessibleWidget(outline, QAccessible::Tree) {}

// The row interfaces are registered with Qt and hold a pointer to this object, so they are deleted
// along with it. This includes those whose rows have long gone, as rows_ is not trimmed before.
OutlineAccessible::~OutlineAccessible() {
    for (const auto& [key, id] : rows_) QAccessible::deleteAccessibleInterface(id);
}

void OutlineAccessible::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Returning nullptr for other objects lets Qt go on to its other factories.
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (auto* outline = qobject_cast<LibraryOutline*>(object)) return new OutlineAccessible(outline);
            return nullptr;
        });
    });
}

// The cast holds because the constructor accepts only a LibraryOutline.
LibraryOutline* OutlineAccessible::outline() const { return static_cast<LibraryOutline*>(widget()); }

int OutlineAccessible::childCount() const { return int(outline()->rows().size()); }

// Asking twice for the same row gives the same interface, even if the row has moved from index 2
// to 5 in between, because the key decides. An index out of range gives nullptr.
QAccessibleInterface* OutlineAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    const std::string key = keyOf(*outline(), std::size_t(index));
    const auto found = rows_.find(key);
    if (found != rows_.end()) return QAccessible::accessibleInterface(found->second);
    auto* row = new RowAccessible(this, key);
    // Registering hands the object to Qt's cache; rows_ keeps only the id, by which it is found
    // and later deleted.
    rows_.emplace(key, QAccessible::registerAccessibleInterface(row));
    return row;
}

// Goes through the rows without creating interfaces: a row that was never asked for has none, so
// it can't be the one sought.
int OutlineAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i) {
        const auto found = rows_.find(keyOf(*outline(), std::size_t(i)));
        if (found != rows_.end() && QAccessible::accessibleInterface(found->second) == child) return i;
    }
    return -1;
}

// Only the height counts, since rows fill the whole width. A point that falls on no row gives
// nullptr.
QAccessibleInterface* OutlineAccessible::childAt(int x, int y) const {
    const QPoint local = outline()->mapFromGlobal(QPoint(x, y));
    const auto row = OutlineRows::rowAt(local.y(), outline()->rows().size());
    return row ? child(int(*row)) : nullptr;
}

}  // namespace quillaro
