#include "quillaro/takes/FloatingPlate.h"

#include <QPainter>

#include <cmath>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro::FloatingPlate {

QMargins shadowRoom(Shadow shadow) {
    const int side = int(std::ceil(shadow.radius));
    return {side, std::max(0, side - int(shadow.drop)), side, side + int(std::ceil(shadow.drop))};
}

void paintShadow(QPainter& painter, const QRectF& plate, double cornerRadius, Shadow shadow, const QRectF& bounds) {
    // Ten widening layers, fainter outwards, stand in for a blur.
    const QColor colour = AppPalette::shadow.colour();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 10; i >= 1; --i) {
        const double spread = i * shadow.radius / 10.0;
        QColor layer = colour;
        layer.setAlphaF(colour.alphaF() * 0.16 * (1 - (i - 1) / 10.0));
        const QRectF s = plate.adjusted(-spread / 2, -spread / 2 + shadow.drop, spread / 2, spread / 2 + shadow.drop)
                             .intersected(bounds);
        KitPaint::roundedFill(painter, s, std::min(cornerRadius + spread / 2, s.height() / 2), layer);
    }
    painter.restore();
}

QColor material() { return KitPaint::faded(AppPalette::surface.resolved(), 0.92); }

void paintEdge(QPainter& painter, const QRectF& plate, double cornerRadius, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.restore();
}

void paintMaterial(QPainter& painter, const QRectF& plate, double cornerRadius) {
    KitPaint::roundedFill(painter, plate, cornerRadius, material());
    paintEdge(painter, plate, cornerRadius, AppPalette::hairline.resolved());
}

}  // namespace quillaro::FloatingPlate
