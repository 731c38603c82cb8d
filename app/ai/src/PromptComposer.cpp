/*
 * Lays out the prompt panel and keeps it in step with the AI and library stores. Signals from the
 * stores, the switcher and the field lead to refresh(), which asks AIViewRules what the controls
 * should look like and applies the answer; the status line goes through showStatus() instead.
 * prompt_ mirrors the field's text and is what the rules and send() read. send() is a coroutine
 * that stops a running answer or starts a new one, and clears the prompt only when a draft exists
 * afterwards.
 */
#include "quillaro/ai/PromptComposer.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/IntentSwitcher.h"
#include "quillaro/ai/MissingKeyNotice.h"
#include "quillaro/ai/PromptTextView.h"
#include "quillaro/ai/SuggestionChips.h"
#include "quillaro/core/Text.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/RevealBox.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace quillaro {

namespace {

// The prompt box: a rounded window-coloured face with a hairline inside its edge.
class PromptBox : public QWidget {
public:
    using QWidget::QWidget;
    // Laid over the field where its first line starts; clicks go through to the field.
    void setPlaceholder(KitLabel* placeholder, int reservedRight) {
        placeholder_ = placeholder;
        reservedRight_ = reservedRight;
        // The label belongs to the box but to no layout, so resizeEvent() places it. Reparenting
        // hides a widget; refresh() shows it again when there is a placeholder.
        placeholder->setParent(this);
        placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (!placeholder_) return;
        // The field holder's top margin plus the field's own inset, which is where the first line
        // of text begins.
        const int top = 8 + int(PromptTextView::insetY);
        // At a width of 400 with 38 reserved the label gets 350. The lower bound keeps a very
        // narrow box from asking for a negative width.
        placeholder_->setGeometry(12, top, std::max(0, width() - 12 - reservedRight_), QFontMetrics(placeholder_->font()).height());
        // The field is a sibling in the same box and would otherwise be able to cover the label.
        placeholder_->raise();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a unit inwards, so the one-wide pen stays wholly inside the widget; the radius
        // shrinks from 12 to 11.5 to match.
        const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        KitPaint::roundedFill(p, rect(), 12, AppPalette::window.resolved());
        p.setPen(QPen(AppPalette::hairline.resolved(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face, 11.5, 11.5);
    }

private:
    KitLabel* placeholder_ = nullptr;
    int reservedRight_ = 0;
};

// A box that comes and goes takes no room, spacing included, once it is gone.
void reveal(RevealBox* box, bool open, const MotionToken* token) {
    // Shown before it opens, or the opening motion would run unseen.
    if (open) box->setVisible(true);
    box->setOpen(open, token);
    // An animated close has to stay visible while it runs, and hideWhenClosed() hides it at the
    // end. Without a token there is no motion to wait for.
    if (!open && !token) box->setVisible(false);
}

// Completes the animated close started by reveal(). The isOpen() test spares a box that is just
// opening and whose progress is still 0.
void hideWhenClosed(RevealBox* box) {
    QObject::connect(box, &RevealBox::progressChanged, box, [box](double progress) {
        if (!box->isOpen() && progress <= 0) box->setVisible(false);
    });
}

}  // namespace

PromptSendButton::PromptSendButton(std::function<void()> action, QWidget* parent) : KitButton(std::move(action), parent) {
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
}

QSize PromptSendButton::sizeHint() const {
    const int side = IconTable::pixelsFor(22);
    return {side, side};
}

// Takes over what the rules worked out. The symbol and its strength are only stored here and read
// by paintEvent(), hence the update() at the end.
void PromptSendButton::present(const AIViewRules::ComposerControls& controls) {
    symbol_ = controls.button;
    strong_ = controls.buttonStrong;
    setEnabled(controls.buttonEnabled);
    setToolTip(controls.buttonHelp);
    setAccessibleName(controls.buttonHelp);
    update();
}

void PromptSendButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor tint = (strong_ ? AppPalette::accent : AppPalette::faint).resolved();
    if (isDown()) p.setOpacity(0.7);
    IconTable::paint(p, rect(), symbol_, IconTable::pixelsFor(22), tint);
}

// The widgets are made without a parent and get one from the layouts or boxes that take them in.
// Signals are connected before the starting state is set, and that state is applied without
// motion.
PromptComposer::PromptComposer(AIStore& ai, LibraryStore& store, std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent),
      ai_(ai),
      store_(store),
      switcher_(new IntentSwitcher),
      notice_(new MissingKeyNotice(std::move(openSettings))),
      noticeBox_(new RevealBox(notice_, false)),
      box_(new PromptBox),
      boxFade_(new QGraphicsOpacityEffect(box_)),
      boxOpacity_(this, 1),
      field_(new PromptTextView(minFieldHeight, maxFieldHeight)),
      placeholder_(new KitLabel({}, KitFonts::system(13), AppPalette::faint, KitLabel::Lines::cut)),
      send_(new PromptSendButton([this] { send(); })),
      chips_(new SuggestionChips([this](const QString& text) { pick(text); })),
      status_(new KitLabel({}, KitFonts::system(KitFonts::captionSize), AppPalette::secondary, KitLabel::Lines::wrap)),
      spinner_(new ProgressSpinner) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->addWidget(switcher_);
    column->addWidget(noticeBox_);

    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(0, 0, 8, 8);
    row->setSpacing(8);
    auto* fieldHolder = new QVBoxLayout;
    fieldHolder->setContentsMargins(10, 8, 0, 0);
    fieldHolder->addWidget(field_);
    row->addLayout(fieldHolder, 1);
    row->addWidget(send_, 0, Qt::AlignBottom);
    box_->setGraphicsEffect(boxFade_);
    // The label must leave free the row's right margin, its spacing and the button: 8 + 8 + 22 =
    // 38 for a button 22 wide.
    static_cast<PromptBox*>(box_)->setPlaceholder(placeholder_, 8 + 8 + send_->sizeHint().width());
    column->addWidget(box_);
    column->addWidget(chips_);

    auto* statusRow = new QWidget;
    auto* statusLine = new QHBoxLayout(statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(6);
    statusLine->addWidget(spinner_, 0, Qt::AlignVCenter);
    statusLine->addWidget(status_, 1);  // no alignment: it takes the height its lines need
    statusBox_ = new RevealBox(statusRow, false);
    column->addWidget(statusBox_);
    column->addStretch(1);
    // Connected before the first reveal(), so no later animated close can miss its hiding.
    hideWhenClosed(noticeBox_);
    hideWhenClosed(statusBox_);

    // The effect is switched off at full opacity, so the box then paints directly instead of
    // through the effect.
    connect(&boxOpacity_, &MotionValue::valueChanged, this, [this](double value) {
        boxFade_->setOpacity(value);
        boxFade_->setEnabled(value < 1);
    });
    connect(switcher_, &IntentSwitcher::intentChanged, this, [this] { refresh(); });
    // Fires for typing and for setText() alike, which keeps prompt_ equal to the field.
    connect(field_, &PromptTextView::edited, this, [this](const std::string& text) {
        prompt_ = text;
        refresh();
    });
    // The task is dropped, not awaited: a QCoro coroutine runs on to its end without its task
    // object.
    connect(field_, &PromptTextView::submitted, this, [this] { send(); });
    for (auto changed : {&AIStore::isStreamingChanged, &AIStore::hasKeyChanged, &AIStore::modelChanged}) {
        connect(&ai_, changed, this, [this] { refresh(); });
    }
    // Kept apart from refresh(), which touches neither the status text nor its box.
    connect(&ai_, &AIStore::statusChanged, this, [this] { showStatus(true); });
    for (auto changed : {&LibraryStore::selectionChanged, &LibraryStore::itemsChanged, &LibraryStore::textChanged}) {
        connect(&store_, changed, this, [this] { refresh(); });
    }

    // canGenerate_ is set before refresh() runs, because refresh() animates the notice and the
    // fade when the rules' boxEnabled differs from it. Here both simply take their first state.
    canGenerate_ = ai_.canGenerate();
    reveal(noticeBox_, !canGenerate_, nullptr);
    boxOpacity_.jump(canGenerate_ ? 1.0 : 0.55);
    showStatus(false);
    refresh();
}

ScriptIntent PromptComposer::intent() const { return switcher_->intent(); }

bool PromptComposer::hasScriptText() const { return AIViewRules::hasScriptText(store_.selectedItem(), store_.text()); }

ScriptIntent PromptComposer::effectiveIntent() const { return AIViewRules::effectiveIntent(intent(), hasScriptText()); }

AIViewRules::ComposerControls PromptComposer::controls() const {
    return AIViewRules::composerControls(ai_.canGenerate(), ai_.isStreaming(), prompt_);
}

// Recomputes everything from the stores, the switcher and prompt_, so callers need not say what
// changed.
void PromptComposer::refresh() {
    const bool hasText = hasScriptText();
    const auto c = controls();
    switcher_->setHasScript(hasText);
    switcher_->setEnabled(c.switcherEnabled);
    // canGenerate_ holds the boxEnabled last applied. Each keystroke ends up here, and without
    // this test each would restart the motion.
    if (c.boxEnabled != canGenerate_) {
        canGenerate_ = c.boxEnabled;
        const MotionToken& token = Motion::effective(Motion::standard());
        reveal(noticeBox_, c.noticeShown, &token);
        boxOpacity_.animate(c.boxOpacity, token);
    }
    box_->setEnabled(c.boxEnabled);
    field_->setReadOnly(!c.fieldEditable);
    send_->present(c);
    chips_->setIntent(AIViewRules::effectiveIntent(intent(), hasText));
    chips_->setEnabled(c.chipsEnabled);
    const auto placeholder = AIViewRules::placeholder(prompt_, hasText, intent());
    // Without a placeholder the label is emptied as well as hidden.
    placeholder_->setText(placeholder.value_or(QString()));
    placeholder_->setVisible(placeholder.has_value());
    spinner_->setActive(ai_.isStreaming());
    spinner_->setVisible(ai_.isStreaming());
}

void PromptComposer::showStatus(bool animated) {
    const auto& status = ai_.status();
    // When the status goes away its old text stays, so the box closes over that text and not over
    // a blank line.
    if (status) status_->setText(QString::fromStdString(*status));
    spinner_->setActive(ai_.isStreaming());
    spinner_->setVisible(ai_.isStreaming());
    const MotionToken& token = Motion::effective(Motion::fade());
    reveal(statusBox_, status.has_value(), animated ? &token : nullptr);
}

// Serves the button and the Return key for both starting and stopping. Streaming is tested first,
// so stopping works with an empty prompt too.
QCoro::Task<> PromptComposer::send() {
    if (ai_.isStreaming()) {
        ai_.stop();
        co_return;
    }
    const std::string trimmed = text::trimmingWhitespace(prompt_);
    if (trimmed.empty()) co_return;
    // The composer may be destroyed while the coroutine is suspended. self is then null, so
    // members are reached only through it after the await.
    const QPointer<PromptComposer> self(this);
    auto generating = ai_.generate(trimmed, store_.text(), effectiveIntent());
    co_await generating;
    // A refusal (no key in the keyring, no model) keeps what was typed; its reason is the status.
    if (!self || !self->ai_.draft()) co_return;
    self->prompt_.clear();
    self->field_->setText({});
    // Drops the field to its minimum height at once, where updateHeight() would wait for the event
    // loop.
    self->field_->resetHeight();
    self->refresh();
}

// Puts the suggestion into the field without sending it. setText() emits nothing if the field
// already holds that text, so prompt_ and the controls are updated here directly.
void PromptComposer::pick(const QString& suggestion) {
    prompt_ = suggestion.toStdString();
    field_->setText(prompt_);
    refresh();
}

}  // namespace quillaro
