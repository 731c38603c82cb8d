/*
 * Shows what changed between a chosen version of a script and its present text, and offers to
 * restore that version. Store signals lead to follow() or compare(), which hands both texts to
 * LatestDiff; its lines come back to show(), which fills the rows and the counts. showSummary()
 * then draws the label, date, counts and restore button from the current state. Restoring takes
 * two steps, a question in confirmationBox_ and then restore(), which ends by clearing the store's
 * selection.
 */
#include "quillaro/editor/VersionDiffPane.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/core/LineDiff.h"
#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/RestoreConfirmation.h"
#include "quillaro/editor/VersionDateFormat.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/DiffLinesView.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/LatestDiff.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/RevealBox.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace quillaro {

namespace {

QFont labelFont() { return KitFonts::system(13, QFont::Medium); }
QFont countsFont() { return KitFonts::monospacedDigits(KitFonts::captionSize, QFont::DemiBold); }
QFont restoreFont() { return KitFonts::system(12, QFont::DemiBold); }

// Space above a trailing item of the summary row, so that its text sits on the label's first
// baseline.
int baselineGap(const QFont& font) { return std::max(0, QFontMetrics(labelFont()).ascent() - QFontMetrics(font).ascent()); }

QWidget* inset(QWidget* content, int by) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(by, by, by, by);
    layout->addWidget(content);
    return box;
}

}  // namespace

VersionDiffPane::VersionDiffPane(LibraryStore& store, ScriptVersion version, QWidget* parent)
    : QWidget(parent),
      store_(&store),
      version_(std::move(version)),
      // The end of the selection makes a diff still running stale too.
      diff_(new LatestDiff(
          [this](std::vector<DiffLine> lines) {
              if (store_ && store_->selectedVersion()) show(std::move(lines));
          },
          this)),
      column_(new QVBoxLayout(this)),
      header_(new PaneHeader(EditorTexts::compareTitle, std::nullopt,
                             PaneHeader::Icon{Symbol("arrow.left.arrow.right"), AppPalette::faint},
                             EditorTexts::compareHelp)),
      close_(new PaneHeaderButton(Symbol("xmark"), EditorTexts::closeComparison, [this] { close(); })),
      label_(new KitLabel({}, labelFont(), AppPalette::ink, KitLabel::Lines::wrap)),
      date_(new KitLabel({}, KitFonts::system(KitFonts::captionSize), AppPalette::secondary, KitLabel::Lines::wrap)),
      counts_(new QWidget),
      added_(new KitLabel({}, countsFont(), AppPalette::diffAddedText)),
      removed_(new KitLabel({}, countsFont(), AppPalette::diffRemovedText)),
      restore_(new SmallButton(EditorTexts::restoreEllipsis, AppPalette::accent, [this] { askToRestore(); })),
      confirmation_(new RestoreConfirmation([this] { restore(); }, [this] { cancelRestore(); })),
      confirmationBox_(new RevealBox(inset(confirmation_, 10), true)),
      unreadable_(inset(new KitLabel(EditorTexts::unreadableVersion, KitFonts::system(KitFonts::calloutSize),
                                     AppPalette::secondary, KitLabel::Lines::wrap),
                        12)) {
    // The order in this column matters to show(): it puts the rows just ahead of unreadable_ and
    // takes the last item to be the stretch.
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    header_->addTrailing(close_);
    column_->addWidget(header_);

    auto* summary = new QHBoxLayout;
    summary->setContentsMargins(12, 10, 12, 10);
    summary->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    label_->setMaximumLines(2);
    texts->addWidget(label_);
    texts->addWidget(date_);
    summary->addLayout(texts, 1);
    auto* countsRow = new QHBoxLayout(counts_);
    // If the label font's ascent is 13 and the counts font's is 10, the counts start 3 pixels
    // lower and the baselines meet. A larger trailing font gets 0, not a negative margin.
    countsRow->setContentsMargins(0, baselineGap(countsFont()), 0, 0);
    countsRow->setSpacing(6);
    countsRow->addWidget(added_, 0, Qt::AlignTop);
    countsRow->addWidget(removed_, 0, Qt::AlignTop);
    counts_->setToolTip(EditorTexts::countsHelp);
    counts_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    summary->addWidget(counts_, 0, Qt::AlignTop);
    restore_->setFont(restoreFont());
    restore_->setToolTip(EditorTexts::restoreComparedHelp);
    auto* restoreSlot = new QVBoxLayout;
    restoreSlot->setContentsMargins(0, baselineGap(restoreFont()), 0, 0);
    restoreSlot->addWidget(restore_);
    restoreSlot->addStretch(1);
    summary->addLayout(restoreSlot);
    column_->addLayout(summary);

    // The box grows and shrinks step by step, and the pane has to announce a new size at each
    // step.
    connect(confirmationBox_, &RevealBox::progressChanged, this, [this] { updateGeometry(); });
    // No motion is passed here, so the question starts out closed without an animation.
    confirmationBox_->setOpen(false, nullptr);
    column_->addWidget(confirmationBox_);
    column_->addWidget(unreadable_);
    column_->addStretch(0);

    connect(&store, &LibraryStore::selectedVersionChanged, this, &VersionDiffPane::follow);
    connect(&store, &LibraryStore::selectedVersionTextChanged, this, &VersionDiffPane::compare);
    // The present text is one side of the comparison, so an edit calls for a new diff just as a
    // new selection does.
    connect(&store, &LibraryStore::textChanged, this, &VersionDiffPane::compare);
    connect(&store, &LibraryStore::currentVersionChanged, this, &VersionDiffPane::showSummary);
    compare();
}

VersionDiffPane::~VersionDiffPane() = default;

bool VersionDiffPane::showsCounts() const { return summary_ && !summary_->isUnchanged(); }

// The button gives way to the question while that is open, and a version that is already the
// current one has nothing to restore.
bool VersionDiffPane::offersRestore() const {
    return !confirming_ && !(store_ && store_->currentVersion() == version_);
}

// A signal for the same id, as after a change of label, keeps the rows and counts and takes over
// the new version data. A different id clears them first.
void VersionDiffPane::follow() {
    if (!store_ || !store_->selectedVersion()) return;
    const ScriptVersion& selected = *store_->selectedVersion();
    if (selected.id != version_.id) {
        // Another version is a new list, which plays its entrance again; until its diff is
        // ready the pane shows no rows and no counts of the last one.
        if (rows_) {
            rows_->deleteLater();
            rows_ = nullptr;
            arriving_ = true;
        }
        lines_.clear();
        summary_.reset();
    }
    version_ = selected;
    compare();
}

void VersionDiffPane::compare() {
    // Once the selection is gone the pane is on its way out: it keeps what it shows.
    if (!store_ || !store_->selectedVersion()) return;
    // No text for the selected version means that it could not be read. That is passed on as
    // nullopt, which show() keeps apart from an empty list of lines.
    const auto& older = store_->selectedVersionText();
    if (!older) {
        diff_->drop();
        show(std::nullopt);
    } else if (!diff_->request(*older, store_->text())) {
        // When request() returns false, the notice is hidden and the summary refreshed here,
        // because the rows and label would otherwise wait for a call of show().
        unreadable_->setVisible(false);
        showSummary();
    }
}

bool VersionDiffPane::comparing() const { return diff_->busy(); }

// Lines replace the rows' content or create the rows; nullopt removes them and puts up the
// unreadable notice. An empty list still counts as a readable diff.
void VersionDiffPane::show(std::optional<std::vector<DiffLine>> lines) {
    if (lines) {
        lines_ = std::move(*lines);
        summary_ = LineDiff::summary(lines_);
        if (rows_) {
            rows_->setLines(lines_);
        } else {
            rows_ = new DiffLinesView(lines_);
            column_->insertWidget(column_->indexOf(unreadable_), rows_, 1);
            // follow() sets arriving_ when it throws out the rows of another version. Clearing it
            // here makes the entrance play once, and later diffs of the same version go through
            // setLines() instead.
            if (std::exchange(arriving_, false)) rows_->arrive(Motion::standard());
        }
    } else {
        lines_.clear();
        summary_.reset();
        if (rows_) rows_->deleteLater();
        rows_ = nullptr;
        arriving_ = false;
    }
    unreadable_->setVisible(!lines);
    // With rows present the stretch gets 0, leaving the spare height to them. Without rows it gets
    // 1, which holds the notice at the top.
    column_->setStretch(column_->count() - 1, lines ? 0 : 1);
    showSummary();
}

// Works from the fields alone, so it has to run after version_, summary_ or confirming_ has
// changed, not before.
void VersionDiffPane::showSummary() {
    label_->setText(QString::fromStdString(version_.label));
    date_->setText(QString::fromStdString(VersionDateFormat::shared().format(version_.date)) +
                   EditorTexts::whatChangedSince);
    counts_->setVisible(showsCounts());
    if (summary_) {
        added_->setText(EditorTexts::addedCount(summary_->added));
        removed_->setText(EditorTexts::removedCount(summary_->removed));
    }
    restore_->setVisible(offersRestore());
}

// The pane does not hide itself; it ends the selection in the store and leaves the rest to whoever
// follows that.
void VersionDiffPane::close() {
    if (store_) store_->setSelectedVersion(std::nullopt);
}

void VersionDiffPane::askToRestore() {
    // Set ahead of showSummary(), which asks offersRestore() and hides the button while the
    // question is open.
    confirming_ = true;
    confirmationBox_->setOpen(true, &Motion::standard());
    showSummary();
}

void VersionDiffPane::cancelRestore() {
    confirming_ = false;
    confirmationBox_->setOpen(false, &Motion::standard());
    showSummary();
}

void VersionDiffPane::restore() {
    confirming_ = false;
    confirmationBox_->setOpen(false, &Motion::standard());
    showSummary();
    if (!store_) return;
    // Restoring emits store signals whose listeners may delete this pane. store_ is a member, so
    // self has to be tested before it is read again.
    const QPointer<VersionDiffPane> self(this);
    store_->restoreVersion(version_);
    if (self && store_) store_->setSelectedVersion(std::nullopt);
}

void VersionDiffPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppPalette::sidebar.resolved());
}

}  // namespace quillaro
