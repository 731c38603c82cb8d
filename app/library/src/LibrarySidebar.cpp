/*
 * Puts together the sidebar: a search field, a scrolling area with the script outline and a slot
 * for the takes list, a deletion toast and a bar with two create buttons. The parts work on one
 * LibraryStore, which holds the items and selection, and one SidebarState, which holds the query,
 * the expanded folders and the drop target. Signals keep them in step: a changed selection or item
 * list opens the folders that reveal the selected item, and a new query opens those the search
 * needs. Up and Down pass from the scrolling area to moveSelection.
 */
#include "quillaro/librarybrowser/LibrarySidebar.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "quillaro/core/LibraryTree.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/kit/OverlayScroller.h"
#include "quillaro/librarybrowser/DeletionToast.h"
#include "quillaro/librarybrowser/LibraryOutline.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/librarybrowser/LibraryTexts.h"
#include "quillaro/librarybrowser/SidebarActions.h"
#include "quillaro/librarybrowser/SidebarLabels.h"
#include "quillaro/librarybrowser/SidebarSearchField.h"

namespace quillaro {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The scrolling area: focusable without a ring, Up and Down move the selection.
class SidebarScrollArea : public QScrollArea {
public:
    SidebarScrollArea(LibrarySidebar& sidebar, QWidget* parent) : QScrollArea(parent), sidebar_(sidebar) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
        FocusRing::exclude(*this);
        setAccessibleName(qs(texts::scriptsHeader));
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        useOverlayScroller(*verticalScrollBar());
        // Lets the colour LibrarySidebar::paintEvent fills show through; the content's own fill is
        // switched off in the constructor for the same reason.
        viewport()->setAutoFillBackground(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Up: return sidebar_.moveSelection(-1);
            case Qt::Key_Down: return sidebar_.moveSelection(+1);
            // Taken without doing anything: the event stays accepted, so it reaches neither
            // QScrollArea's scrolling nor the parent.
            case Qt::Key_Left:
            case Qt::Key_Right: return;
            default: QScrollArea::keyPressEvent(event);
        }
    }

private:
    LibrarySidebar& sidebar_;
};

// The scrolling area's content: outside the header and the folder rows, a drop here moves the
// item to the top level.
class SidebarContent : public QWidget {
public:
    SidebarContent(LibraryStore& store, SidebarState& state) : store_(store), state_(state) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasText()) return event->ignore();
        event->acceptProposedAction();
        // The top level counts as the target only if no other drop target is set at this moment.
        state_.setRootTargeted(!state_.dropTarget());
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (!event->mimeData()->hasText()) return event->ignore();
        event->acceptProposedAction();
        // Asked again at each move, because the drop target can change after the drag has entered.
        state_.setRootTargeted(!state_.dropTarget());
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { state_.setRootTargeted(false); }
    void dropEvent(QDropEvent* event) override {
        SidebarActions::dropOnTopLevel(store_, state_, event);
    }

private:
    LibraryStore& store_;
    SidebarState& state_;
};

// An icon-only borderless button of the bottom bar, in the secondary colour.
class BarButton : public KitButton {
public:
    BarButton(Symbol symbol, std::string_view title, std::string_view help, std::function<void()> action,
              QWidget* parent)
        : KitButton(std::move(action), parent), symbol_(symbol) {
        setAccessibleName(qs(title));
        setToolTip(qs(help));
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        IconTable::paint(p, rect(), symbol_, IconTable::pixelsFor(14), AppPalette::secondary.resolved());
    }

private:
    Symbol symbol_;
};

}  // namespace

LibrarySidebar::LibrarySidebar(LibraryStore& store, QWidget* parent, FileReveal reveal)
    : QWidget(parent), store_(store) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    search_ = new SidebarSearchField(state_, this);
    column->addWidget(search_);

    scroll_ = new SidebarScrollArea(*this, this);
    auto* content = new SidebarContent(store_, state_);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(10, 0, 10, 10);
    stack->setSpacing(1);
    header_ = new ScriptsHeader(store_, state_, content);
    stack->addWidget(header_);
    outline_ = new LibraryOutline(store_, state_, std::move(reveal), content);
    // Focus asked of the outline goes to the scrolling area, whose key handler moves the
    // selection.
    outline_->setFocusProxy(scroll_);
    stack->addWidget(outline_);
    takesLabel_ = new SidebarSectionLabel(qs(texts::takesHeader), 14, content);
    stack->addWidget(takesLabel_);
    takesSlot_ = new QVBoxLayout;
    takesSlot_->setContentsMargins(10, 0, 10, 0);
    stack->addLayout(takesSlot_);
    stack->addStretch(1);
    // Comes after the content has its layout, as QScrollArea asks; a layout added later would
    // leave the content invisible. The scroll area owns the content from here on.
    scroll_->setWidget(content);
    // setWidget turns automatic background filling on, so this has to follow it.
    content->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    toast_ = new DeletionToast(store_, toastLifetime, store_.timeline(), this);
    column->addWidget(toast_);
    column->addWidget(new Hairline(this));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(4);
    newScript_ = new BarButton(Symbol("plus"), texts::newScriptButton, texts::newScriptHelp, [this] { createScript(); }, this);
    newFolder_ = new BarButton(Symbol("folder.badge.plus"), texts::newFolderButton, texts::newFolderHelp,
                               [this] { createFolder(); }, this);
    bar->addWidget(newScript_);
    bar->addWidget(newFolder_);
    bar->addStretch(1);
    column->addLayout(bar);

    connect(&store_, &LibraryStore::selectionChanged, this, &LibrarySidebar::revealSelection);
    // A change of items can put the selected one inside a closed folder without the selection
    // changing, so it is revealed again.
    connect(&store_, &LibraryStore::itemsChanged, this, &LibrarySidebar::revealSelection);
    connect(&state_, &SidebarState::queryChanged, this,
            [this] { state_.expand(SidebarRules::foldersForSearch(store_.items(), state_.query())); });
    // The signals report later changes only; this covers a selection the store already has.
    revealSelection();
    // The tree, not the search, has the keyboard when the sidebar first shows.
    scroll_->setFocus();
}

void LibrarySidebar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::sidebar.resolved()); }

// Adds to the slot without clearing it, so a second call puts its list below the first.
void LibrarySidebar::setTakesList(QWidget* list) { takesSlot_->addWidget(list); }

void LibrarySidebar::revealSelection() { state_.expand(SidebarRules::foldersToReveal(store_.selection(), store_.items())); }

// renameSelected works on whatever is selected, so create has to have run and selected the new
// item by the time withMotion returns.
void LibrarySidebar::renameAfter(const std::function<void()>& create) {
    withMotion(Motion::fast(), create);
    SidebarActions::renameSelected(store_, state_);
}

void LibrarySidebar::createScript() { renameAfter([this] { store_.newScript(std::nullopt); }); }
void LibrarySidebar::createFolder() { renameAfter([this] { store_.newFolder(std::nullopt); }); }

void LibrarySidebar::moveSelection(int step) {
    store_.setSelection(LibraryTree::neighbour(store_.selection(), step, outline_->tree(), state_.expanded()));
    // The step may leave nothing selected, and then there is no row to scroll to.
    if (!store_.selection()) return;
    if (const auto rect = outline_->rowRect(*store_.selection())) {
        // rowRect is in the outline's coordinates, while ensureVisible takes those of the scrolled
        // content.
        const QPoint centre = outline_->mapTo(scroll_->widget(), rect->center());
        // The margin is a full row height from the centre: for a row 28 high, 14 to its own edge
        // and 14 beyond.
        scroll_->ensureVisible(centre.x(), centre.y(), 0, rect->height());
    }
}

}  // namespace quillaro
