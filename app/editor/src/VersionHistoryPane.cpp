/*
 * Lists the saved versions of the selected script and carries out what is done to them. follow()
 * rebuilds the node list from the store whenever the history, the selection or the current version
 * changes, and VersionTimeline draws it. Clicks there come back through the actions that node()
 * binds, and these call the store, whose signals lead to follow() again. A successful restore also
 * shows a banner for a while, timed by clock_.
 */
#include "quillaro/editor/VersionHistoryPane.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/RestoredBanner.h"
#include "quillaro/editor/VersionTimeline.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/PaneScrollColumn.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/library/VersionReason.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

namespace {

QWidget* makeEmptyState() {
    auto* empty = new QWidget;
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(6);
    column->addWidget(new KitLabel(EditorTexts::noVersions, KitFonts::system(KitFonts::calloutSize, QFont::Medium),
                                   AppPalette::ink, KitLabel::Lines::cut));
    column->addWidget(new KitLabel(EditorTexts::noVersionsDetail, KitFonts::system(KitFonts::captionSize),
                                   AppPalette::secondary, KitLabel::Lines::wrap));
    return empty;
}

}  // namespace

// clock_ must stay declared ahead of timeline_, which is built with it. Both use the store's
// timeline if there is one, so clicks and banner run on the same clock.
VersionHistoryPane::VersionHistoryPane(LibraryStore& store, QWidget* parent)
    : QWidget(parent),
      store_(&store),
      clock_(store.timeline() ? store.timeline() : Timeline::system()),
      header_(new PaneHeader(EditorTexts::versionsTitle, std::nullopt, std::nullopt, EditorTexts::versionsHelp)),
      save_(new PaneHeaderRaisedButton(EditorTexts::save, EditorTexts::saveShortcut, EditorTexts::saveHelp,
                                       [this] { save(); })),
      scroll_(new QScrollArea),
      timeline_(new VersionTimeline(clock_)),
      empty_(makeEmptyState()),
      banner_(nullptr) {
    header_->addTrailing(save_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);

    auto* stack = makePaneScrollColumn(*scroll_, 12, 12);
    stack->addWidget(timeline_);
    stack->addWidget(empty_);
    stack->addStretch(1);
    column->addWidget(scroll_, 1);

    // Made after the header and the scroll area have become children, so it is stacked above them.
    // It is in no layout; resizeEvent() places it.
    banner_ = new RestoredBanner(this);
    for (auto changed : {&LibraryStore::historyChanged, &LibraryStore::selectedVersionChanged,
                         &LibraryStore::currentVersionChanged}) {
        connect(&store, changed, this, &VersionHistoryPane::follow);
    }
    follow();
}

VersionHistoryPane::~VersionHistoryPane() = default;

// Builds a snapshot: the flags hold for the store as it is now, and a later change needs a new
// node. The actions keep their own copy of the version and a guarded pointer, so one that outlives
// the pane does nothing.
VersionNode VersionHistoryPane::node(const ScriptVersion& version) {
    VersionNode node;
    node.version = version;
    if (store_) {
        node.isSelected = store_->selectedVersion() == version;
        node.isCurrent = store_->currentVersion() == version;
        node.isLast = !store_->history().empty() && store_->history().back() == version;
    }
    const QPointer<VersionHistoryPane> self(this);
    node.actions.select = [self, version] {
        if (self) self->toggleSelection(version);
    };
    node.actions.rename = [self, version](const std::string& text) {
        if (self) self->rename(version, text);
    };
    node.actions.restore = [self, version] {
        if (self) self->restore(version);
    };
    node.actions.delete_ = [self, version] {
        if (self && self->store_) self->store_->deleteVersion(version);
    };
    return node;
}

void VersionHistoryPane::follow() {
    if (!store_) return;
    std::vector<VersionNode> nodes;
    nodes.reserve(store_->history().size());
    for (const auto& version : store_->history()) nodes.push_back(node(version));
    // Read before the move, which leaves nodes without a reliable size.
    const bool empty = nodes.empty();
    timeline_->setNodes(std::move(nodes));
    timeline_->setVisible(!empty);
    empty_->setVisible(empty);
}

// Choosing the version that is already selected clears the selection, so the same click opens and
// closes a comparison.
void VersionHistoryPane::toggleSelection(const ScriptVersion& version) {
    if (!store_) return;
    if (store_->selectedVersion() == version) {
        store_->setSelectedVersion(std::nullopt);
    } else {
        store_->setSelectedVersion(version);
    }
}

void VersionHistoryPane::save() {
    if (!store_) return;
    withMotion(Motion::bouncy(), [this] { store_->saveVersion(std::string(rawValue(VersionReason::manual))); });
}

void VersionHistoryPane::rename(const ScriptVersion& version, const std::string& text) {
    if (!store_) return;
    // The version is renamed under the id of the selected item, so without one, or with a folder
    // selected, there is nothing to rename.
    const auto item = store_->selectedItem();
    if (!item || item->isFolder()) return;
    try {
        store_->renameVersion(version, text, item->id);
        // Success clears an earlier failure message. An Error puts up its own, and other
        // exceptions pass through.
        store_->setFailure(std::nullopt);
    } catch (const Error& e) {
        store_->setFailure(e.userMessage());
    }
}

void VersionHistoryPane::restore(const ScriptVersion& version) {
    if (!store_) return;
    const bool restored = store_->restoreVersion(version);
    // The selection ends whether or not the restore worked.
    store_->setSelectedVersion(std::nullopt);
    // A restore that changed nothing (its text unreadable, or the present text could not be kept
    // first) names nothing as restored.
    if (!restored) return;
    setRestoredLabel(version.label);
    const QPointer<VersionHistoryPane> self(this);
    // The label is compared because a newer banner may have replaced this one. Restore "Draft" and
    // then "Final" within the lifetime: the first timer finds "Final" and leaves it, and the
    // second clears it.
    clock_->after(bannerLifetime, [self, label = version.label] {
        if (self && self->restoredLabel_ == label) self->setRestoredLabel(std::nullopt);
    });
}

// The stored label and the banner change together here, since the timer in restore() judges by the
// stored one what the banner shows.
void VersionHistoryPane::setRestoredLabel(std::optional<std::string> label) {
    restoredLabel_ = std::move(label);
    banner_->setLabel(restoredLabel_ ? std::optional(QString::fromStdString(*restoredLabel_)) : std::nullopt);
}

void VersionHistoryPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    banner_->place();
}

void VersionHistoryPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppPalette::sidebar.resolved());
}

}  // namespace quillaro
