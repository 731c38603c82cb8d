/*
 * Paints the shadow, fill and hairline edge shared by floating capsules and cards. A host reserves
 * the shadow's room around its plate, paints the shadow, then the material over it. The shadow is
 * rendered into a cached pixmap and only copied on later paints; the clip to the host's bounds is
 * applied while copying.
 */
#include "quillaro/takes/FloatingPlate.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro::FloatingPlate {

// Left, top, right, bottom. The drop moves room from top to bottom: radius 14 and drop 8 give 14,
// 6, 14 and 22. The top never goes below 0, even when the drop exceeds the radius.
QMargins shadowRoom(Shadow shadow) {
    const int side = int(std::ceil(shadow.radius));
    return {side, std::max(0, side - int(shadow.drop)), side, side + int(std::ceil(shadow.drop))};
}

namespace {

void drawShadowLayers(QPainter& painter, const QRectF& plate, double cornerRadius, Shadow shadow, const QRectF& bounds) {
    // Ten widening layers, fainter outwards, stand in for a blur.
    const QColor colour = AppPalette::shadow.colour();
    painter.setRenderHint(QPainter::Antialiasing);
    // Widest first, so the layers pile up towards the plate. With radius 14, layer 10 reaches 7
    // points out at 0.016 of the colour's alpha, and layer 1 reaches 0.7 points at 0.16.
    for (int i = 10; i >= 1; --i) {
        const double spread = i * shadow.radius / 10.0;
        QColor layer = colour;
        layer.setAlphaF(colour.alphaF() * 0.16 * (1 - (i - 1) / 10.0));
        const QRectF s = plate.adjusted(-spread / 2, -spread / 2 + shadow.drop, spread / 2, spread / 2 + shadow.drop)
                             .intersected(bounds);
        // The corner grows with the layer but stops at half its height, which keeps a capsule's
        // ends round.
        KitPaint::roundedFill(painter, s, std::min(cornerRadius + spread / 2, s.height() / 2), layer);
    }
}

}  // namespace

void paintShadow(QPainter& painter, const QRectF& plate, double cornerRadius, Shadow shadow, const QRectF& bounds) {
    // Drawn once per size: the take bar repaints while the cue display runs at 60 Hz.
    const QMargins room = shadowRoom(shadow);
    const QRectF area = plate.adjusted(-room.left(), -room.top(), room.right(), room.bottom());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The plate's position is left out, as the pixmap is drawn relative to its own corner; a moved
    // plate reuses it. The pixel ratio is in, so each screen density gets its own sharp copy.
    const QString key = QStringLiteral("quillaro-plate-shadow:%1:%2:%3:%4:%5:%6")
                            .arg(plate.width()).arg(plate.height()).arg(cornerRadius)
                            .arg(shadow.radius).arg(shadow.drop).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap((area.size() * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const QRectF local = plate.translated(-area.topLeft());
        drawShadowLayers(p, local, cornerRadius, shadow, QRectF(QPointF(), area.size()));
        // Painting must end before the pixmap is shared with the cache.
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.drawPixmap(area.topLeft(), pixmap);
    painter.restore();
}

QColor material() { return KitPaint::faded(AppPalette::surface.resolved(), 0.92); }

void paintEdge(QPainter& painter, const QRectF& plate, double cornerRadius, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // Half a point inwards keeps the 1 point line wholly within the plate, and the smaller radius
    // keeps its corners parallel to the fill's.
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.restore();
}

void paintMaterial(QPainter& painter, const QRectF& plate, double cornerRadius) {
    KitPaint::roundedFill(painter, plate, cornerRadius, material());
    paintEdge(painter, plate, cornerRadius, AppPalette::hairline.resolved());
}

}  // namespace quillaro::FloatingPlate
