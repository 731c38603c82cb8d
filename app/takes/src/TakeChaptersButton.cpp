/*
 * A small capsule button that copies a take's chapter marks and shows their number. After a click
 * it shows a checkmark and a word instead, until the timeline calls back. Label, tooltip, width
 * and colour all hang on copied_ and the marks, so both setters refresh the tooltip, the layout
 * and the painting.
 */
#include "quillaro/takes/TakeChaptersButton.h"

#include <QPainter>
#include <QPointer>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/takes/ChapterClipboard.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeQtText.h"

namespace quillaro {

namespace {

constexpr int padX = 6, spacing = 3;
constexpr double symbolSize = 10;

QFont labelFont() { return KitFonts::monospacedDigits(11); }

}  // namespace

TakeChaptersButton::TakeChaptersButton(std::vector<ChapterMark> marks, std::shared_ptr<Timeline> timeline, QWidget* parent)
    : KitButton([] {}, parent), marks_(std::move(marks)), timeline_(std::move(timeline)), ink_(this, 0) {
    setAction([this] { copy(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(qs(takeText::copyChaptersLabel));
    setToolTip(help(false, marks_.size()));
}

void TakeChaptersButton::setMarks(std::vector<ChapterMark> marks) {
    // Equal marks change nothing, which spares a new layout and repaint.
    if (marks == marks_) return;
    marks_ = std::move(marks);
    // Passes copied_ on, so new marks that arrive during the feedback don't bring the copy hint
    // back early.
    setToolTip(help(copied_, marks_.size()));
    updateGeometry();
    update();
}

QString TakeChaptersButton::help(bool copied, std::size_t count) {
    if (copied) return qs(takeText::copied);
    return qs(takeText::copyChaptersHelpLead) + QString::number(count) + qs(takeText::copyChaptersHelpTail);
}

QString TakeChaptersButton::label() const { return copied_ ? qs(takeText::copied) : QString::number(marks_.size()); }

void TakeChaptersButton::copy() {
    copyChapters(marks_);
    setCopied(true);
    // The button may be deleted before the feedback ends, and the guarded pointer makes the late
    // call harmless.
    const QPointer<TakeChaptersButton> self(this);
    timeline_->after(feedback, [self] {
        if (self) self->setCopied(false);
    });
}

void TakeChaptersButton::setCopied(bool copied) {
    // Copying again while the word is shown leaves the fade as it is.
    if (copied == copied_) return;
    copied_ = copied;
    setToolTip(help(copied_, marks_.size()));
    ink_.animate(copied_ ? 1 : 0, Motion::fade());
    updateGeometry();
    update();
}

QSize TakeChaptersButton::sizeHint() const {
    // Follows the current label, so the button changes width between the number and the word;
    // hence the updateGeometry calls. The fixed parts add up to 6 + 3 + 6 = 15, plus the symbol
    // and the text.
    return {padX + IconTable::pixelsFor(symbolSize) + spacing + KitPaint::textWidth(labelFont(), label()) + padX, height};
}

void TakeChaptersButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    KitPaint::capsuleFill(p, box, AppPalette::fill.resolved());
    // Symbol and text share one colour, which moves from faint to ink as ink_ goes from 0 to 1.
    const QColor colour = KitPaint::mix(AppPalette::faint.resolved(), AppPalette::ink.resolved(), ink_.value());
    const int symbol = IconTable::pixelsFor(symbolSize);
    const QRectF symbolBox(box.left() + padX, box.top(), symbol, box.height());
    IconTable::paint(p, symbolBox, copied_ ? Symbol("checkmark") : Symbol("list.bullet"), symbol, colour);
    p.setFont(labelFont());
    p.setPen(colour);
    // Mirrors sizeHint: at the hinted width the space left is the label's own width, plus 1
    // against clipping.
    p.drawText(QRectF(symbolBox.right() + spacing, box.top(), box.right() - padX - symbolBox.right() - spacing + 1, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label());
}

}  // namespace quillaro
