/*
 * Draws a button as bare text in a colour resolved at each paint. Opacity and the decision to
 * underline come from inkOpacity() and underlined(); the line is filled by hand, so it can be
 * fainter than the text.
 */
#include "quillaro/kit/InkLinkButton.h"

#include <QPainter>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

InkLinkButton::InkLinkButton(const QString& title, DynamicColour colour, std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), colour_(colour) {
    setText(title);
    setFont(KitFonts::system(13, QFont::Medium));
    // A widget's cursor shows while the pointer is over it and gives way when it leaves.
    setCursor(Qt::PointingHandCursor);
}

QSize InkLinkButton::sizeHint() const {
    const QFontMetrics m(font());
    return {KitPaint::textWidth(font(), text()), m.height() + 2};
}

void InkLinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor ink = colour_.resolved();
    p.setFont(font());
    p.setPen(KitPaint::faded(ink, inkOpacity()));
    const QRect box = rect();
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (underlined()) {
        const QFontMetrics m(font());
        const int textWidth = m.horizontalAdvance(text());
        const double x = (width() - textWidth) / 2.0;
        // The first term is the baseline of vertically centred text: height 20, ascent 12 and
        // descent 4 give 14. underlinePos() then moves down from there.
        const double y = (height() + m.ascent() - m.descent()) / 2.0 + m.underlinePos();
        // At least one pixel thick, so a thin font still shows its line.
        p.fillRect(QRectF(x, y, textWidth, std::max(1.0, m.lineWidth() * 1.0)), KitPaint::faded(ink, 0.5));
    }
}

}  // namespace quillaro
