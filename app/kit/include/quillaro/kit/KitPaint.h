#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QRectF>

class QPainter;

namespace quillaro {

// Small drawing helpers the kit's widgets share.
namespace KitPaint {

// The colour a fraction `t` of the way from `from` to `to`, alpha included.
QColor mix(const QColor& from, const QColor& to, double t);
// A translucent colour as it looks laid over an opaque one.
QColor over(const QColor& top, const QColor& base);
// `colour` with its alpha scaled by `opacity`.
QColor faded(QColor colour, double opacity);
// A filled rounded rectangle, anti-aliased; no fill when the colour is fully transparent.
void roundedFill(QPainter& painter, const QRectF& rect, double radius, const QColor& colour);
// The whole pixels a one-line text needs, so that drawing it into that width never cuts it.
int textWidth(const QFont& font, const QString& text);
// A capsule (corner radius half the height).
void capsuleFill(QPainter& painter, const QRectF& rect, const QColor& colour);

}  // namespace KitPaint

}  // namespace quillaro
