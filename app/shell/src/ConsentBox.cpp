/*
 * A check box that keeps QCheckBox's behaviour but does its own measuring, hit testing and
 * painting. sizeHint() and paintEvent() use the same box and gap, so a change to one must be made
 * in the other.
 */
#include "quillaro/shell/ConsentBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

ConsentBox::ConsentBox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {
    setFont(KitFonts::system(13));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Returns a column without a parent. The box and its caption get their parent widget once the
// caller adds the column to a layout that is installed on one.
QVBoxLayout* ConsentBox::withCaption(const char* caption) {
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(this, 0, Qt::AlignLeft);
    column->addWidget(new KitLabel(QString::fromUtf8(caption), KitFonts::system(KitFonts::captionSize),
                                   AppPalette::secondary, KitLabel::Lines::wrap));
    return column;
}

QSize ConsentBox::sizeHint() const {
    const QFontMetrics metrics(font());
    return {box + gap + KitPaint::textWidth(font(), text()), std::max(box, metrics.height()) + 2};
}

// QCheckBox asks the style for the clickable area, which need not match what is painted here; this
// takes the whole widget.
bool ConsentBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void ConsentBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    // The inset keeps the one-pixel outline inside the box: it runs from 0.5 to box - 0.5, so the
    // stroke covers 0 to box.
    const QRectF square(0.5, (height() - box) / 2.0 + 0.5, box - 1, box - 1);
    QPainterPath shape;
    shape.addRoundedRect(square, 3.5, 3.5);
    const QColor accent = AppPalette::accent.resolved();
    if (isChecked()) {
        // While pressed, a checked box fades its fill to 0.8 and an unchecked one strengthens its
        // outline from 0.6 to 0.9.
        p.fillPath(shape, KitPaint::faded(accent, isDown() ? 0.8 : 1.0));
        IconTable::paint(p, square, Symbol("checkmark"), box - 4, AppPalette::onAccent.resolved());
    } else {
        p.fillPath(shape, AppPalette::surface.resolved());
        p.setPen(QPen(KitPaint::faded(AppPalette::secondary.resolved(), isDown() ? 0.9 : 0.6), 1));
        p.drawPath(shape);
    }
    p.setPen(AppPalette::ink.resolved());
    p.setFont(font());
    p.drawText(QRect(box + gap, 0, width() - box - gap, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace quillaro
