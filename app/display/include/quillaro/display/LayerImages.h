#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>

namespace quillaro {

// A clear image of `size` points for a small layer drawn once and copied each frame.
QImage transparentImage(QSizeF size, double devicePixelRatio);

// A shape's soft shadow, blurred once into an image to be drawn under it. The image is the
// shape's bounds grown by the radius on every side, in device pixels; blur radius as the
// platform's shadows take it (about twice the Gaussian's deviation).
QImage shadowImage(const QPainterPath& shape, double radius, const QColor& colour, double devicePixelRatio);

}  // namespace quillaro
