/*
 * Paints a dark, see-through capsule with a red dot and a word. One method computes the capsule
 * from the word's width and the font's height, and both the size hint and the painting use it, so
 * the two can't drift apart.
 */
#include "quillaro/takes/RecordingBadge.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeQtText.h"

namespace quillaro {

namespace {

constexpr int dot = 8, spacing = 6, padX = 8, padY = 4;

QFont badgeFont() { return KitFonts::system(KitFonts::captionSize, QFont::DemiBold); }
QString word() { return qs(takeText::recordingBadge); }

}  // namespace

RecordingBadge::RecordingBadge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks pass through to whatever lies beneath the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(word());
}

// Starts at margin on both axes, not at the widget's corner; sizeHint adds the same margin again
// for the far sides.
QRect RecordingBadge::capsule() const {
    const int content = std::max(dot, QFontMetrics(badgeFont()).height());
    return {margin, margin, padX + dot + spacing + KitPaint::textWidth(badgeFont(), word()) + padX, padY + content + padY};
}

QSize RecordingBadge::sizeHint() const { return capsule().size() + QSize(2 * margin, 2 * margin); }

void RecordingBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c = capsule();
    KitPaint::capsuleFill(p, c, QColor(0, 0, 0, int(255 * 0.55)));
    const QRectF dotBox(c.left() + padX, c.center().y() - dot / 2.0, dot, dot);
    KitPaint::roundedFill(p, dotBox, dot / 2.0, AppPalette::red.colour());
    p.setFont(badgeFont());
    p.setPen(Qt::white);
    // What is left between the dot and the right padding is exactly the word's width; the extra 1
    // is slack against clipping.
    p.drawText(QRectF(dotBox.right() + spacing, c.top(), c.right() - padX - dotBox.right() - spacing + 1, c.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, word());
}

}  // namespace quillaro
