/*
 * Draws the library tree as one widget of equally high rows and turns mouse, drag and rename input
 * into changes of the store and the sidebar state. rebuild() filters the store's items into tree_,
 * flattens them into rows_ and indexes the rows by id; painting and hit testing read these. Input
 * changes store_ or state_, and their signals lead back to rebuild(), syncMotions() or
 * syncRenameField(). Rows point into tree_, so a rebuild invalidates every row and item pointer
 * taken before it.
 */
#include "quillaro/librarybrowser/LibraryOutline.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "OutlineAccessible.h"
#include "quillaro/core/LibraryTree.h"
#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/librarybrowser/SidebarActions.h"
#include "quillaro/librarybrowser/SidebarState.h"

namespace quillaro {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The animated values of one row, each running between 0 and 1. A row has an entry in motions_
// only around a change; otherwise lookOf() derives the same four values from its fields.
struct LibraryOutline::Motions {
    MotionValue hover, selected, drop, turn;
    Motions(QWidget* owner, const LibraryRow::Look& from)
        : hover(owner, from.hover), selected(owner, from.selected), drop(owner, from.drop), turn(owner, from.turn) {}
    bool running() const { return hover.isRunning() || selected.isRunning() || drop.isRunning() || turn.isRunning(); }
};

LibraryOutline::LibraryOutline(LibraryStore& store, SidebarState& state, FileReveal reveal, QWidget* parent)
    : QWidget(parent), store_(store), state_(state), reveal_(std::move(reveal)) {
    OutlineAccessible::install();
    // Without tracking, moves would arrive only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Scripts"));

    connect(&store_, &LibraryStore::itemsChanged, this, [this] {
        // Read by fadeIn() during this one rebuild, to animate a change of the items that brings
        // no token of its own.
        itemsChanging_ = true;  // the sidebar animates every change of the tree
        rebuild();
        itemsChanging_ = false;
    });
    connect(&store_, &LibraryStore::selectionChanged, this, &LibraryOutline::syncMotions);
    // Unsaved marks and recordings change neither the rows nor their animations; fields() reads
    // them afresh when painting, so a repaint is enough.
    connect(&store_, &LibraryStore::unversionedChanged, this, qOverload<>(&QWidget::update));
    connect(&store_, &LibraryStore::recordingsChanged, this, qOverload<>(&QWidget::update));
    connect(&state_, &SidebarState::expandedChanged, this, &LibraryOutline::rebuild);
    connect(&state_, &SidebarState::queryChanged, this, &LibraryOutline::rebuild);
    connect(&state_, &SidebarState::dropTargetChanged, this, &LibraryOutline::syncMotions);
    connect(&state_, &SidebarState::renameStarting, this, &LibraryOutline::commitOpenField);
    connect(&state_, &SidebarState::renamingChanged, this, [this] {
        syncRenameField();
        update();
    });
    // Seeds the previous state with the present one, so the first syncMotions() sees no change in
    // either and open folders appear open instead of turning.
    lastSelection_ = store_.selection();
    lastExpanded_ = state_.expanded();
    rebuild();
}

LibraryOutline::~LibraryOutline() = default;

void LibraryOutline::rebuild() {
    // tree_ has to be replaced before rows_ is made, since the rows point into it.
    tree_ = LibraryTree::filtered(store_.items(), state_.query());
    rows_ = OutlineRows::visible(tree_, state_.expanded());
    const auto before = std::move(index_);
    // A moved-from map is valid but its content is unspecified, so it is cleared before it is
    // filled again. The old index tells fadeIn() which rows are new.
    index_.clear();
    index_.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].isPlaceholder()) index_.emplace(rows_[i].item->id, i);
    }
    fadeIn(before);
    if (hovered_ && !index_.contains(*hovered_)) hovered_.reset();
    setFixedHeight(OutlineRows::height(rows_.size()));
    syncMotions();
    // While a rename is being committed, renamingID can still name the item whose field was just
    // closed; syncing now would open a second field on it.
    if (!committing_) syncRenameField();
    update();
}

// Under an animated change, the rows it brings into view fade in; a search brings rows at once.
void LibraryOutline::fadeIn(const std::unordered_map<std::string, std::size_t>& before) {
    // Finished fades are dropped; rowOpacity() draws a row without an entry fully opaque.
    std::erase_if(appearing_, [](const auto& a) { return !a.second->isRunning(); });
    const MotionToken* token = Motion::transaction();
    if (!token && itemsChanging_) token = &Motion::fast();
    // An empty previous index means the first fill, or one after an empty list, and those rows
    // appear at once.
    if (!token || before.empty()) return;
    // The part on screen, reaching below the outline's old height, which the layout grows later.
    const QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty()) return;
    // From the first visible line down by the height of the window: with the top at 100 and a
    // window 800 high, rows between 100 and 899 count as on screen.
    const QRect shown(0, visible.top(), width(), window()->height());
    for (const auto& [id, row] : index_) {
        // Rows that were there before keep their opacity, and those out of sight need no
        // animation.
        if (before.contains(id) || !rectOf(row).intersects(shown)) continue;
        auto& value = appearing_[id];
        value = std::make_unique<MotionValue>(this, 0);
        value->animate(1, *token);
    }
}

QSize LibraryOutline::sizeHint() const { return {240, OutlineRows::height(rows_.size())}; }

// None for an item inside a closed folder or filtered out by the search, even though the store
// still has it.
std::optional<std::size_t> LibraryOutline::rowIndex(const std::string& id) const {
    const auto found = index_.find(id);
    if (found == index_.end()) return std::nullopt;
    return found->second;
}

QRect LibraryOutline::rectOf(std::size_t row) const {
    return {0, OutlineRows::top(row), width(), LibraryRowLook::height};
}

std::optional<QRect> LibraryOutline::rowRect(const std::string& id) const {
    const auto row = rowIndex(id);
    if (!row) return std::nullopt;
    return rectOf(*row);
}

// The result points into rows_ and holds only until the next rebuild; it is null beside the rows,
// between them and below the last.
const OutlineRow* LibraryOutline::rowAt(QPoint point) const {
    if (point.x() < 0 || point.x() >= width()) return nullptr;
    const auto row = OutlineRows::rowAt(point.y(), rows_.size());
    return row ? &rows_[*row] : nullptr;
}

// Must not be given the placeholder, as the item is dereferenced; lookOf() has the same condition.
LibraryRowFields LibraryOutline::fields(const OutlineRow& row) const {
    const OutlineInputs inputs{store_.selection(),   store_.unversioned(),  store_.recordings(),
                               state_.expanded(),    state_.renamingID(),   state_.dropTarget()};
    return OutlineRows::fields(*row.item, row.depth, inputs);
}

LibraryRow::Look LibraryOutline::lookOf(const OutlineRow& row) const {
    LibraryRow::Look look;
    look.fields = fields(row);
    look.hovering = hovered_ == row.item->id;
    const auto motion = motions_.find(row.item->id);
    if (motion != motions_.end()) {
        look.hover = motion->second->hover.value();
        look.selected = motion->second->selected.value();
        look.drop = motion->second->drop.value();
        look.turn = motion->second->turn.value();
    } else {
        look.hover = look.hovering ? 1 : 0;
        look.selected = look.fields.isSelected ? 1 : 0;
        look.drop = look.fields.isDropTarget ? 1 : 0;
        look.turn = look.fields.isExpanded ? 1 : 0;
    }
    return look;
}

double LibraryOutline::rowOpacity(const std::string& id) const {
    const auto fading = appearing_.find(id);
    return fading == appearing_.end() ? 1.0 : fading->second->value();
}

bool LibraryOutline::animating() const {
    return std::any_of(motions_.begin(), motions_.end(), [](const auto& m) { return m.second->running(); }) ||
           std::any_of(appearing_.begin(), appearing_.end(), [](const auto& a) { return a.second->isRunning(); });
}

// Starts the animations of the rows whose hover, selection, drop mark or expansion changed, from
// where each was; a row without a running animation is drawn straight from its fields.
void LibraryOutline::syncMotions() {
    // Collects the rows to look at: the old and new holder of each mark, folders found in only one
    // of the two expanded sets, and rows with an entry already. Moving the pointer from A to B
    // touches both, so A fades from 1 to 0 while B goes from 0 to 1.
    std::unordered_set<std::string> touched;
    for (const auto* id : std::initializer_list<const std::optional<std::string>*>{
             &hovered_, &lastHovered_, &store_.selection(), &lastSelection_, &state_.dropTarget(), &lastDropTarget_}) {
        if (*id) touched.insert(**id);
    }
    for (const auto& id : state_.expanded()) {
        if (!lastExpanded_.contains(id)) touched.insert(id);
    }
    for (const auto& id : lastExpanded_) {
        if (!state_.expanded().contains(id)) touched.insert(id);
    }
    for (const auto& [id, motion] : motions_) touched.insert(id);

    for (const auto& id : touched) {
        // A row that is no longer shown loses its animation, and should it return, it starts from
        // its last known state.
        if (!index_.contains(id)) {
            motions_.erase(id);
            continue;
        }
        const bool hover = hovered_ == id, selected = store_.selection() == id, drop = state_.dropTarget() == id,
                   open = state_.expanded().contains(id);
        auto& motion = motions_[id];
        // A new entry means the row was at rest, so its values start from the previous state; an
        // existing one carries on from wherever it is.
        if (!motion) {
            LibraryRow::Look from;
            from.hover = lastHovered_ == id;
            from.selected = lastSelection_ == id;
            from.drop = lastDropTarget_ == id;
            from.turn = lastExpanded_.contains(id);
            motion = std::make_unique<Motions>(this, from);
        }
        motion->hover.animate(hover, Motion::fade());
        motion->selected.animate(selected, Motion::fade());
        motion->drop.animate(drop, Motion::fade());
        motion->turn.animate(open, Motion::fast());
    }
    // Drops an entry only when all four values rest on their targets. The targets equal what the
    // fields say, so handing the row back to lookOf() causes no jump.
    std::erase_if(motions_, [](const auto& m) {
        const Motions& v = *m.second;
        return !v.running() && v.hover.value() == v.hover.target() && v.selected.value() == v.selected.target() &&
               v.drop.value() == v.drop.target() && v.turn.value() == v.turn.target();
    });
    // Updated only after the loop, which needs the previous state for its starting values.
    lastHovered_ = hovered_;
    lastSelection_ = store_.selection();
    lastDropTarget_ = state_.dropTarget();
    // The comparison avoids copying the whole set on every change of hover.
    if (lastExpanded_ != state_.expanded()) lastExpanded_ = state_.expanded();
    update();
}

void LibraryOutline::paintEvent(QPaintEvent* event) {
    if (rows_.empty()) return;
    QPainter p(this);
    const QRect area = event->rect();
    // Skips the rows above the area to repaint. If height and spacing came to 32 together, an area
    // starting at 70 would begin with row 2, whose top is 64.
    const auto first = std::size_t(std::max(0, area.top()) / (LibraryRowLook::height + LibraryRowLook::spacing));
    for (std::size_t i = first; i < rows_.size(); ++i) {
        const QRect rect = rectOf(i);
        if (rect.top() > area.bottom()) break;
        if (rows_[i].isPlaceholder()) {
            // The painter keeps its opacity from row to row, so a fading row before the
            // placeholder would otherwise dim it.
            p.setOpacity(1);
            LibraryRow::paintPlaceholder(p, rect, rows_[i].depth);
        } else {
            p.setOpacity(rowOpacity(rows_[i].item->id));
            LibraryRow::paint(p, rect, *rows_[i].item, lookOf(rows_[i]));
        }
    }
}

bool LibraryOutline::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const OutlineRow* row = rowAt(help->pos());
        if (!row || row->isPlaceholder()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const auto f = fields(*row);
        // rowAt() returns a pointer into rows_, so the distance from the start is the row's index.
        const QRect rect = rectOf(std::size_t(row - rows_.data()));
        // The actions button counts only on the hovered row and not during its rename, the same
        // condition a press uses.
        const bool onActions = hovered_ == row->item->id && !f.isRenaming &&
                               LibraryRow::actionsRect(rect).contains(help->pos());
        const std::string text = onActions ? LibraryRowLook::actionsLabel(*row->item)
                                           : LibraryRowLook::help(*row->item, f.hasUnsavedChanges, f.takeCount);
        QToolTip::showText(help->globalPos(), qs(text), this, rect);
        return true;
    }
    return QWidget::event(event);
}

void LibraryOutline::toggle(const std::string& folder) {
    // Any rebuild the toggle triggers runs inside this motion, where fadeIn() finds the token and
    // lets the folder's children fade in.
    withMotion(Motion::fast(), [&] { state_.toggle(folder); });
}

void LibraryOutline::select(const ScriptItem& chosen, bool rename) {
    const ScriptItem item = chosen;  // selecting may reload the tree the row points into
    store_.setSelection(item.id);
    if (rename) state_.startRename(item);
}

void LibraryOutline::mousePressEvent(QMouseEvent* event) {
    // Forgets an earlier press, so a release after a press on a triangle, a button or empty space
    // selects nothing.
    pressed_.reset();
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const OutlineRow* row = rowAt(event->position().toPoint());
    if (!row || row->isPlaceholder()) return;
    const QRect rect = rectOf(std::size_t(row - rows_.data()));
    const ScriptItem& item = *row->item;
    if (item.isFolder() && LibraryRow::disclosureRect(rect, row->depth).contains(event->position().toPoint())) {
        toggle(item.id);
        return;
    }
    if (hovered_ == item.id && state_.renamingID() != item.id &&
        LibraryRow::actionsRect(rect).contains(event->position().toPoint())) {
        // The menu opens on the press, and with pressed_ empty the following release does not also
        // select the row.
        popUpMenu(item, mapToGlobal(LibraryRow::actionsRect(rect).bottomLeft()));
        return;
    }
    // A click selects when the button comes up: a row dragged away stays unselected.
    pressed_ = item.id;
    pressPoint_ = event->position().toPoint();
}

// Qt sends this in place of the second press, after the first click has already selected the row.
// pressed_ stays empty, so the release that follows does nothing more.
void LibraryOutline::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    const OutlineRow* row = rowAt(event->position().toPoint());
    if (!row || row->isPlaceholder()) return;
    const QRect rect = rectOf(std::size_t(row - rows_.data()));
    if (row->item->isFolder() && LibraryRow::disclosureRect(rect, row->depth).contains(event->position().toPoint())) {
        toggle(row->item->id);  // the second click of the triangle is a click of its own
        return;
    }
    // Two quick clicks on the actions button must not start a rename; the first has already opened
    // the menu.
    if (hovered_ == row->item->id && LibraryRow::actionsRect(rect).contains(event->position().toPoint())) return;
    select(*row->item, true);
}

void LibraryOutline::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // A drag begins once the pointer has moved far enough: with a distance of 10, 6 across and 4
    // down is enough.
    if ((event->buttons() & Qt::LeftButton) && pressed_ &&
        (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        const auto item = LibraryTree::find(*pressed_, tree_);
        // Cleared before the drag, so that no later release selects the dragged row.
        pressed_.reset();
        if (item) startDrag(*item);
        return;
    }
    const OutlineRow* row = rowAt(point);
    setHovered(row && !row->isPlaceholder() ? std::optional(row->item->id) : std::nullopt);
}

void LibraryOutline::mouseReleaseEvent(QMouseEvent* event) {
    const auto pressed = std::move(pressed_);
    // Moving from an optional leaves it holding a value, so it has to be emptied explicitly.
    pressed_.reset();
    if (event->button() != Qt::LeftButton || !pressed) return QWidget::mouseReleaseEvent(event);
    // Selects the row that was pressed, not the one under the pointer, and looks it up by id
    // because the tree may have been rebuilt since; an item gone by then is ignored.
    if (const auto item = LibraryTree::find(*pressed, tree_)) select(*item, false);
}

void LibraryOutline::leaveEvent(QEvent* event) {
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void LibraryOutline::setHovered(std::optional<std::string> id) {
    if (id == hovered_) return;
    hovered_ = std::move(id);
    syncMotions();
}

void LibraryOutline::contextMenuEvent(QContextMenuEvent* event) {
    const OutlineRow* row = rowAt(event->pos());
    if (!row || row->isPlaceholder()) return;
    popUpMenu(*row->item, event->globalPos());
}

LibraryRowMenu::Callbacks LibraryOutline::menuCallbacks() {
    return {[this](const ScriptItem& item) { state_.startRename(item); },
            [this] { SidebarActions::renameSelected(store_, state_); }};
}

QMenu* LibraryOutline::popUpMenu(const ScriptItem& item, QPoint global) {
    QMenu* menu = LibraryRowMenu::build(item, store_, menuCallbacks(), reveal_, this);
    // popup() returns at once, unlike exec(), so the caller gets the menu while it is open.
    menu->popup(global);
    return menu;
}

void LibraryOutline::startDrag(const ScriptItem& item) {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The id travels as plain text, and the drop handlers read it back from there. The drag takes
    // ownership of the mime data.
    mime->setText(qs(item.id));
    drag->setMimeData(mime);
    const QImage preview = DragPreview::image(item, devicePixelRatioF());
    drag->setPixmap(QPixmap::fromImage(preview));
    // The image is measured in device pixels, the hot spot here in logical ones: 64 pixels at a
    // ratio of 2 are 32 high, so the middle is 16.
    drag->setHotSpot(QPoint(12, int(preview.height() / preview.devicePixelRatio() / 2)));
    drag->exec(Qt::MoveAction);
}

void LibraryOutline::dragOver(QPoint point) {
    const OutlineRow* row = rowAt(point);
    std::optional<std::string> folder;
    if (row && !row->isPlaceholder() && row->item->isFolder()) folder = row->item->id;
    // Marks change only when the pointer crosses into another folder row or out of one, not on
    // every move; the old folder is left before the new one is entered.
    if (folder != dragFolder_) {
        if (dragFolder_) state_.dragExited(*dragFolder_);
        if (folder) state_.dragEntered(*folder);
        dragFolder_ = folder;
    }
    // Outside the folder rows the outline is part of the scrolling area's top-level target.
    state_.setRootTargeted(!state_.dropTarget());
}

void LibraryOutline::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasText()) return event->ignore();
    event->acceptProposedAction();
    dragOver(event->position().toPoint());
}

void LibraryOutline::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return event->ignore();
    event->acceptProposedAction();
    dragOver(event->position().toPoint());
}

void LibraryOutline::dragLeaveEvent(QDragLeaveEvent*) {
    if (dragFolder_) state_.dragExited(*dragFolder_);
    dragFolder_.reset();
    state_.setRootTargeted(false);
}

void LibraryOutline::dropEvent(QDropEvent* event) {
    const OutlineRow* row = rowAt(event->position().toPoint());
    dragFolder_.reset();
    // A drop on a script goes to the top level, not into the folder that holds the script.
    if (!row || row->isPlaceholder() || !row->item->isFolder()) return SidebarActions::dropOnTopLevel(store_, state_, event);
    // Copied because the move can rebuild the tree and destroy the row's item while the id is
    // still in use.
    const std::string folder = row->item->id;
    SidebarActions::finishDrop(
        event, SidebarActions::dropOnFolder(store_, state_, folder, SidebarActions::draggedText(event->mimeData())));
}

void LibraryOutline::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (field_ && fieldItem_) {
        if (const auto row = rowIndex(fieldItem_->id)) {
            field_->setGeometry(LibraryRow::renameFieldRect(rectOf(*row), *fieldItem_, rows_[*row].depth));
        }
    }
}

// The rename field sits over the name of the row that renamingID names, while that row shows.
void LibraryOutline::syncRenameField() {
    const auto& id = state_.renamingID();
    if (!id) return closeField();
    // A field belongs to one item, so one left from another rename is closed instead of being
    // moved to the new row.
    if (field_ && fieldItem_ && fieldItem_->id != *id) closeField();
    const auto row = rowIndex(*id);
    if (!row) {
        closeField();
        // Renamed or removed meanwhile: nothing is left to rename.
        if (!LibraryTree::find(*id, store_.items())) state_.endRename();
        return;
    }
    const QRect rect = LibraryRow::renameFieldRect(rectOf(*row), *rows_[*row].item, rows_[*row].depth);
    if (field_) {
        // An open field is only moved, so the typed text and the cursor survive a rebuild.
        field_->setGeometry(rect);
        return;
    }
    const auto item = LibraryTree::find(*id, store_.items());
    if (!item) return;
    // The callbacks need to know their own field, which exists only after the constructor returns,
    // so they share a pointer filled in below. It turns null when the field is deleted, and a
    // callback whose field is no longer field_ does nothing.
    auto self = std::make_shared<QPointer<InlineTextField>>();
    auto* field = new InlineTextField(
        qs(state_.draftName()),
        [this, self](const QString& text) {
            if (!*self || field_ != *self || !fieldItem_) return;
            // closeField() resets fieldItem_, so the item is copied first.
            const ScriptItem renamed = *fieldItem_;
            closeField();
            // Closing first and setting this flag keep the rebuilds caused by the commit from
            // opening the field again.
            committing_ = true;
            SidebarActions::commitRename(store_, state_, renamed, text.toStdString());
            committing_ = false;
        },
        [this, self] {
            if (!*self || field_ != *self) return;
            // Cancelling ends the rename without touching the store.
            closeField();
            state_.endRename();
        },
        this);
    *self = field;
    field->setFont(KitFonts::system(14));
    field->setAcceptDrops(false);  // drops over the row are the row's
    field->setAccessibleName(qs(item->name));
    // textEdited reports only what the user types. The draft kept in the state fills a new field
    // if the row disappears and comes back during the rename.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { state_.setDraftName(text.toStdString()); });
    field_ = field;
    fieldItem_ = *item;
    field->setGeometry(rect);
    field->show();
}

// Starting a rename elsewhere: the open field's text goes to its own item first.
void LibraryOutline::commitOpenField() {
    if (!field_ || !fieldItem_) return;
    // The text and the item are both taken before closeField() gives them up.
    const QString text = field_->text();
    const ScriptItem item = *fieldItem_;
    closeField();
    committing_ = true;
    SidebarActions::commitRename(store_, state_, item, text.toStdString());
    committing_ = false;
}

// Removes the field but leaves renamingID as it is; ending the rename is up to the caller.
void LibraryOutline::closeField() {
    if (!field_) return;
    InlineTextField* field = field_;
    const bool hadFocus = field->hasFocus();
    // Cleared before hiding, because hiding takes the focus away and may call back into the
    // field's commit, which then finds that it is no longer the open field.
    field_ = nullptr;
    fieldItem_.reset();
    field->hide();
    // This can run inside one of the field's own callbacks, so the field must not be deleted on
    // the spot.
    field->deleteLater();
    // Returns the keyboard focus to the outline, but only if the field had it, so closing never
    // takes it from another widget.
    if (hadFocus) setFocus(Qt::OtherFocusReason);
}

}  // namespace quillaro
