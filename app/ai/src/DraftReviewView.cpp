/*
 * Shows a draft for review, as a diff against the open script or as editable text, with buttons to
 * discard, append, replace or save it. Signals from AIStore and LibraryStore lead to refresh(),
 * which asks AIViewRules for the control states, updates the editor, starts a comparison if the
 * texts changed and lays out the header. Edits travel the other way: DraftEditor emits edited(),
 * the store takes the text, and the resulting refresh finds the editor already up to date. The
 * counts are updated separately, when DiffView reports that a comparison is done.
 */
#include "quillaro/ai/DraftReviewView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/AIViewTexts.h"
#include "quillaro/ai/DiffView.h"
#include "quillaro/ai/ScriptTitle.h"
#include "quillaro/ai/SegmentedSwitch.h"
#include "quillaro/core/LineDiff.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace quillaro {

namespace {

// The header and action bars: the window's colour behind a row of controls, and a second row
// for what does not fit beside them.
class Bar : public QWidget {
public:
    Bar() : row_(new QHBoxLayout), second_(new QHBoxLayout) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(6);
        row_->setSpacing(8);
        column->addLayout(row_);
        column->addLayout(second_);
    }
    QHBoxLayout* row() const { return row_; }
    QHBoxLayout* second() const { return second_; }

protected:
    // The bar fills its own background, resolving the colour at each paint.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppPalette::window.resolved());
    }

private:
    QHBoxLayout* row_;
    QHBoxLayout* second_;
};

constexpr int nameLimit = 48;

}  // namespace

DraftEditor::DraftEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setFont(KitFonts::monospaced(14));
    document()->setDocumentMargin(12);
    viewport()->setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for changes made by showDraft(). Without this check, each
        // streamed batch would be reported as an edit by the user.
        if (setting_) return;
        shown_ = text();
        emit edited(shown_);
    });
}

// Joins the blocks by hand, because toPlainText() would turn no-break spaces into ordinary ones. A
// soft break inside a block is stored as U+2028 and becomes a newline as well, so blocks "a" and
// "b" give "a\nb".
std::string DraftEditor::text() const {
    QString all;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block != document()->firstBlock()) all += u'\n';
        all += block.text();
    }
    all.replace(QChar::LineSeparator, u'\n');
    return all.toStdString();
}

void DraftEditor::showDraft(const std::string& draft) {
    // After the user types, the same text comes back through refresh(). Setting it again would
    // reset the cursor and the undo history.
    if (draft == shown_) return;
    setting_ = true;
    if (!shown_.empty() && draft.starts_with(shown_)) {
        // A streamed batch only adds at the end: lay out the new text, not the whole draft again.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        // The offset is in bytes of the old shown_, which is why shown_ is updated only at the
        // end. With "Hel" shown and "Hello" arriving, only "lo" is inserted.
        end.insertText(QString::fromUtf8(draft.data() + shown_.size(), qsizetype(draft.size() - shown_.size())));
    } else {
        setPlainText(QString::fromStdString(draft));
    }
    setting_ = false;
    shown_ = draft;
}

// The widgets are created without a parent; the layouts and the page stack adopt them below. The
// signals are connected once everything exists, and the closing refresh() gives the pane its first
// state.
DraftReviewView::DraftReviewView(AIStore& ai, LibraryStore& store, QWidget* parent)
    : QWidget(parent),
      ai_(ai),
      store_(store),
      title_(new KitLabel({}, KitFonts::system(KitFonts::calloutSize, QFont::Medium), AppPalette::ink, KitLabel::Lines::cut)),
      spinner_(new ProgressSpinner),
      stop_(new SmallButton(AIViewTexts::stopWriting, SmallButton::Kind::bordered, [this] { ai_.stop(); })),
      summaryText_(new KitLabel({}, KitFonts::monospacedDigits(KitFonts::captionSize), AppPalette::secondary)),
      tabs_(new SegmentedSwitch({AIViewTexts::diffTab, AIViewTexts::draftTab}, true)),
      status_(new KitLabel({}, KitFonts::system(KitFonts::captionSize), AppPalette::secondary, KitLabel::Lines::wrap)),
      pages_(new QStackedWidget),
      diff_(new DiffView),
      editor_(new DraftEditor),
      discard_(new SmallButton(AIViewTexts::discard, SmallButton::Kind::bordered, [this] { ai_.discard(); })),
      append_(new SmallButton(AIViewTexts::append, SmallButton::Kind::bordered, [this] { ai_.appendToScript(store_); })),
      replace_(new SmallButton(AIViewTexts::replace, SmallButton::Kind::bordered, [this] { ai_.replaceScript(store_); })),
      saveAsNew_(new SmallButton(AIViewTexts::saveAsNew, SmallButton::Kind::prominent, [this] { saveAsNewScript(); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new Bar;
    header_ = header;
    trailing_ = new QWidget;
    auto* trailing = new QHBoxLayout(trailing_);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(8);
    trailing->addWidget(summaryText_);
    trailing->addWidget(tabs_);
    title_->setToolTip(AIViewTexts::draftHelp);
    stop_->setToolTip(AIViewTexts::stopWriting);
    summaryText_->setToolTip(AIViewTexts::summaryHelp);
    tabs_->setToolTip(AIViewTexts::paneHelpTabs);
    spinner_->setToolTip(AIViewTexts::writingDraft);
    // Ignoring the width hint lets the title be cut instead of forcing the pane wider.
    // placeHeader() still reads the hint to learn how much room the full title wants.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->row()->addWidget(title_, 1);
    header->row()->addWidget(spinner_);
    header->row()->addWidget(stop_);
    header->row()->addWidget(trailing_);
    column->addWidget(header);

    statusLine_ = new QWidget;
    auto* statusRow = new QHBoxLayout(statusLine_);
    statusRow->setContentsMargins(12, 6, 12, 6);
    statusRow->addWidget(status_);
    column->addWidget(statusLine_);

    column->addWidget(new Hairline);
    // The page order must match the tab order, since setTab() uses index 0 for the diff and 1 for
    // the editor in both.
    pages_->addWidget(diff_);
    pages_->addWidget(editor_);
    column->addWidget(pages_, 1);
    column->addWidget(new Hairline);

    auto* actions = new Bar;
    discard_->setToolTip(AIViewTexts::discardHelp);
    append_->setToolTip(AIViewTexts::appendHelp);
    replace_->setToolTip(AIViewTexts::replaceHelp);
    saveAsNew_->setToolTip(AIViewTexts::saveAsNewHelp);
    actions->row()->addWidget(discard_);
    actions->row()->addStretch(1);
    actions->row()->addWidget(append_);
    actions->row()->addWidget(replace_);
    actions->row()->addWidget(saveAsNew_);
    column->addWidget(actions);

    connect(tabs_, &SegmentedSwitch::picked, this, [this](int index) { setTab(index == 0 ? Tab::diff : Tab::draft); });
    connect(diff_, &DiffView::compared, this, &DraftReviewView::showCounts);
    connect(editor_, &DraftEditor::edited, this, [this](const std::string& text) { ai_.editDraft(text); });
    for (auto changed : {&AIStore::isStreamingChanged, &AIStore::draftChanged, &AIStore::statusChanged}) {
        connect(&ai_, changed, this, [this] { refresh(); });
    }
    // The script's text is the base of the comparison, so a change of selection or text there
    // needs a refresh as much as a new batch does.
    for (auto changed : {&LibraryStore::selectionChanged, &LibraryStore::itemsChanged, &LibraryStore::textChanged}) {
        connect(&store_, changed, this, [this] { refresh(); });
    }
    refresh();
}

void DraftReviewView::setTab(Tab tab) {
    tab_ = tab;
    tabs_->setCurrent(tab == Tab::diff ? 0 : 1, &Motion::effective(Motion::standard()));
    pages_->setCurrentIndex(tab == Tab::diff ? 0 : 1);
}

bool DraftReviewView::hasScriptText() const { return AIViewRules::hasScriptText(store_.selectedItem(), store_.text()); }

// With a folder, a blank script or nothing selected the base is empty, so the whole draft is
// compared against no text.
std::string DraftReviewView::base() const { return hasScriptText() ? store_.text() : std::string(); }

AIViewRules::ReviewControls DraftReviewView::controls() const {
    return AIViewRules::reviewControls(ai_.isStreaming(), hasScriptText(), ai_.status().has_value());
}

// refresh() also runs for status and selection changes, so a comparison starts only when one of
// the texts differs from the last request. The compared_ flag lets the first one through even when
// both texts are empty, which would otherwise look unchanged.
void DraftReviewView::compare() {
    // The conditional yields a temporary string, and the reference keeps it alive to the end of
    // the method.
    const std::string& draft = ai_.draft() ? *ai_.draft() : std::string();
    std::string before = base();
    if (compared_ && before == comparedBase_ && draft == comparedDraft_) return;
    compared_ = true;
    comparedBase_ = before;
    comparedDraft_ = draft;
    diff_->setTexts(std::move(before), draft);
}

// Counts the lines of the finished comparison, not the current draft, so the numbers agree with
// the diff on show.
void DraftReviewView::showCounts() {
    summary_ = LineDiff::summary(diff_->lines());
    summaryText_->setText(AIViewRules::summaryText(summary_));
}

void DraftReviewView::refresh() {
    // Gone from the store: the pane is about to put the composer in its place.
    if (!ai_.draft()) return;
    const auto c = controls();
    title_->setText(c.title);
    spinner_->setVisible(c.showsProgress);
    spinner_->setActive(c.showsProgress);
    stop_->setVisible(c.showsProgress);
    append_->setVisible(c.offersAppendAndReplace);
    replace_->setVisible(c.offersAppendAndReplace);
    // Append and replace are hidden without script text, while saving as new stays visible and is
    // only disabled during streaming.
    for (SmallButton* action : {append_, replace_, saveAsNew_}) action->setEnabled(c.actionsEnabled);
    editor_->setReadOnly(!c.draftEditable);
    status_->setText(QString::fromStdString(ai_.status().value_or(std::string())));
    statusLine_->setVisible(c.showsStatus);
    editor_->showDraft(*ai_.draft());
    compare();
    // Comes last, because the width needed depends on the title and on which of the spinner and
    // stop button were just shown.
    placeHeader();
}

// Adds up the bar's two 12-pixel margins, the full title, the trailing widgets and the 8-pixel
// gaps. A title of 120 and trailing widgets of 200 need 24 + 120 + 8 + 200 = 352; a 16-pixel
// spinner raises that to 376, so a pane 360 wide wraps.
void DraftReviewView::placeHeader() {
    // The counts and the tabs go under the title when they would cut it off.
    int needed = 24 + title_->sizeHint().width() + 8 + trailing_->sizeHint().width();
    // isVisibleTo() gives the right answer even before the pane itself is on screen, when
    // isVisible() would be false.
    if (spinner_->isVisibleTo(this)) needed += spinner_->sizeHint().width() + 8;
    if (stop_->isVisibleTo(this)) needed += stop_->sizeHint().width() + 8;
    const bool wrap = needed > width();
    // Moves the widgets only when the answer changes, not on every resize or streamed batch.
    if (wrap == headerWrapped_) return;
    headerWrapped_ = wrap;
    // The cast holds because the constructor puts a Bar in header_; another widget type there
    // would break it.
    auto* bar = static_cast<Bar*>(header_);
    // Removing from both rows saves tracking which one holds the widget; the other ignores the
    // call.
    bar->row()->removeWidget(trailing_);
    bar->second()->removeWidget(trailing_);
    if (wrap) {
        bar->second()->addWidget(trailing_, 0, Qt::AlignRight);
    } else {
        bar->row()->addWidget(trailing_);
    }
}

void DraftReviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeHeader();
}

void DraftReviewView::saveAsNewScript() {
    // The draft may already be gone from the store, and it is dereferenced below.
    if (!ai_.draft()) return;
    ai_.saveAsNewScript(ScriptTitle::from(*ai_.draft(), nameLimit), store_);
}

void DraftReviewView::keyPressEvent(QKeyEvent* event) {
    // Return is the default button's, outside the draft's editor (which takes its own Returns).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that one is masked out. Return with Shift
    // or another modifier goes to the base class, as does a plain Return while the button is
    // disabled.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && saveAsNew_->isEnabled()) {
        saveAsNewScript();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillaro
