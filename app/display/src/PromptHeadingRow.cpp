/*
 * Paints a heading in capitals, centred in its row between two thin rules of equal length. The
 * title's size follows the given font size.
 */
#include "quillaro/display/PromptHeadingRow.h"

#include <QPainter>

#include <algorithm>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

// The floor of 13 holds up to a font size of about 36: 30 gives 10.8 and so 13, while 50 gives 18.
double PromptHeadingRow::titleSize(double fontSize) { return std::max(13.0, 0.36 * fontSize); }

QFont PromptHeadingRow::titleFont(double fontSize) {
    QFont font = KitFonts::system(titleSize(fontSize), QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

void PromptHeadingRow::paint(QPainter& painter, const QRectF& row, const QString& title,
                             const CuelinePalette& palette, double fontSize) {
    constexpr double spacing = 16;
    const QFont font = titleFont(fontSize);
    const QString text = title.toUpper();
    const double textWidth = std::min<double>(QFontMetricsF(font).horizontalAdvance(text), row.width());
    // With a row of 400 and text of 100, each rule is (400 - 100 - 32) / 2 = 134 long and the text
    // starts at 150. The lower bound of 0 stops long titles from giving negative rules.
    const double rule = std::max(0.0, (row.width() - textWidth - 2 * spacing) / 2);
    const double middle = row.center().y();
    const QColor hairline = KitPaint::faded(palette.upcoming, 0.14);
    painter.fillRect(QRectF(row.left(), middle - 0.5, rule, 1), hairline);
    painter.fillRect(QRectF(row.right() - rule, middle - 0.5, rule, 1), hairline);
    painter.setFont(font);
    painter.setPen(KitPaint::faded(palette.upcoming, 0.5));
    painter.drawText(QRectF(row.left() + rule + spacing, row.top(), textWidth, row.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, text);
}

}  // namespace quillaro
