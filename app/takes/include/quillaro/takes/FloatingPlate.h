#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>

class QPainter;

namespace quillaro {

// The look shared by what floats over the editor's page (the take bar, its notice and the
// first-take card): a soft shadow under a plate of the regular material with a hairline edge.
namespace FloatingPlate {

struct Shadow {
    double radius = 0;  // how far it spreads
    double drop = 0;    // how far down it falls
};

// The room a plate's shadow needs round it.
QMargins shadowRoom(Shadow shadow);
// The shadow of a rounded plate, clipped to `bounds`.
void paintShadow(QPainter& painter, const QRectF& plate, double cornerRadius, Shadow shadow, const QRectF& bounds);
// The regular material in the current appearance, edged inside with the hairline.
void paintMaterial(QPainter& painter, const QRectF& plate, double cornerRadius);
// A 1-point edge inside the plate.
void paintEdge(QPainter& painter, const QRectF& plate, double cornerRadius, const QColor& colour);
// The regular material's fill.
QColor material();

}  // namespace FloatingPlate

}  // namespace quillaro
