/*
 * Renders a card into a transparent image: an arrow, a line of text and a row of dots with the
 * current paragraph's dot drawn longer. The canvas leaves a margin around the card for its shadow,
 * and the card's rectangle is returned with the image so that the card can be placed without
 * counting that margin. Everything is stacked downwards from the card's top, and the steps must
 * add up to the height computed for the card.
 */
#include "quillaro/display/ParagraphJumpHUD.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/LayerImages.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double padding = 20;
constexpr double spacing = 12;
constexpr double arrowSize = 34;
constexpr double dotHeight = 5;
constexpr double radius = 22;
constexpr double shadowBlur = 24;
constexpr double shadowDrop = 12;
const QColor ink(242, 242, 244);

QFont textFont() { return KitFonts::system(14, QFont::DemiBold); }
double textHeight() { return QFontMetricsF(textFont()).height(); }

}  // namespace

QSizeF ParagraphJumpHUD::cardSize() {
    return {width, padding + arrowSize + spacing + textHeight() + spacing + dotHeight + padding};
}

ParagraphJumpHUD::Rendered ParagraphJumpHUD::render(const ParagraphJump& jump, double dpr) {
    const QSizeF size = cardSize();
    // A count of zero or less still draws one dot, which keeps the width below positive.
    const int dots = std::max(jump.count, 1);
    // The long dot exists only if the paragraph is within 1 to the number of dots; otherwise all
    // dots are short and the width must not include the extra 11.
    const bool hasLong = jump.paragraph >= 1 && jump.paragraph <= dots;
    // Five dots with the second current: 25 + 11 + 20 = 56, the same as four dots of 5, one of 16
    // and four gaps of 5 in the loop below.
    const double dotsWidth = 5.0 * dots + (hasLong ? 11 : 0) + 5.0 * (dots - 1);
    // A row of dots wider than the card widens the canvas, not the card, which stays centred in
    // it.
    const double contentWidth = std::max(size.width(), dotsWidth);
    // 24 + 12 = 36 on each side, enough for the blur plus the downward shift at the bottom.
    const double margin = shadowBlur + shadowDrop;
    const QRectF card((contentWidth - size.width()) / 2 + margin, margin, size.width(), size.height());
    const QSizeF canvas(contentWidth + 2 * margin, size.height() + 2 * margin);

    QImage image = transparentImage(canvas, dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    const QImage shadow = shadowImage(shape, shadowBlur, QColor(0, 0, 0, 128), dpr);
    painter.drawImage(QPointF(card.left() - shadowBlur, card.top() - shadowBlur + shadowDrop), shadow);
    painter.fillPath(shape, QColor(38, 38, 42, int(std::lround(0.92 * 255))));
    QPainterPath inner;
    // Inset by half the pen's width, so the one-unit line lies wholly inside the card's edge.
    inner.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.strokePath(inner, QPen(QColor(255, 255, 255, int(std::lround(0.08 * 255))), 1));

    double y = card.top() + padding;
    const QRectF arrow(card.center().x() - arrowSize / 2, y, arrowSize, arrowSize);
    IconTable::paint(painter, arrow, Symbol("arrow.up"), IconTable::pixelsFor(arrowSize), ink, jump.up ? 0 : 180);
    y += arrowSize + spacing;
    painter.setFont(textFont());
    painter.setPen(ink);
    painter.drawText(QRectF(card.left(), y, card.width(), textHeight()), Qt::AlignCenter | Qt::TextSingleLine,
                     DisplayTexts::paragraphOf(jump.paragraph, jump.count));
    y += textHeight() + spacing;
    double x = card.center().x() - dotsWidth / 2;
    for (int i = 1; i <= dots; ++i) {
        const bool current = i == jump.paragraph;
        const double w = current ? 16 : 5;
        KitPaint::capsuleFill(painter, QRectF(x, y, w, dotHeight), current ? QColor(Qt::white) : QColor(255, 255, 255, 64));
        x += w + 5;
    }
    // The painter must be done with the image before it is copied into the result.
    painter.end();
    return {image, card};
}

}  // namespace quillaro
