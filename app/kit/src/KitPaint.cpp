/*
 * Colour arithmetic, rounded shapes and text measuring shared by the kit's painted widgets. None
 * of it keeps state, and the painter comes back as it was.
 */
#include "quillaro/kit/KitPaint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillaro {

QColor KitPaint::mix(const QColor& from, const QColor& to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

// Blends by the top colour's alpha and returns an opaque colour; the base's own alpha is ignored.
// White at alpha 0.25 over black gives a grey of 0.25.
QColor KitPaint::over(const QColor& top, const QColor& base) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + base.redF() * (1 - a), top.greenF() * a + base.greenF() * (1 - a),
                            top.blueF() * a + base.blueF() * (1 - a));
}

QColor KitPaint::faded(QColor colour, double opacity) {
    colour.setAlphaF(colour.alphaF() * std::clamp(opacity, 0.0, 1.0));
    return colour;
}

void KitPaint::roundedFill(QPainter& painter, const QRectF& rect, double radius, const QColor& colour) {
    if (colour.alpha() == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

int KitPaint::textWidth(const QFont& font, const QString& text) {
    // Rounded up with a pixel to spare, so text given this width is not elided: an advance of 40.2
    // gives 42.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}

void KitPaint::capsuleFill(QPainter& painter, const QRectF& rect, const QColor& colour) {
    roundedFill(painter, rect, rect.height() / 2, colour);
}

}  // namespace quillaro
