/*
 * Draws a glyph of two four-pointed stars, laid out on a grid of 24 units, as an outline in one
 * colour. The icon engine's paint() does the drawing: paintIcon() reaches it through a QIcon, and
 * both pixmap functions call it on a transparent pixmap. Icon mode and state do not change the
 * result.
 */
#include "quillaro/ai/AISparkle.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillaro {

namespace {

using Star = std::array<QPointF, 8>;
// Tips and notches alternate clockwise from the top tip, with y growing downwards. The large star
// is centred on (12, 10) with tips 6 units out, the small one on (18.5, 18) with tips 2.5 out.
constexpr Star large{{{12, 4}, {13.6, 8.4}, {18, 10}, {13.6, 11.6}, {12, 16}, {10.4, 11.6}, {6, 10}, {10.4, 8.4}}};
constexpr Star small{{{18.5, 15.5}, {19.2, 17.3}, {21, 18}, {19.2, 18.7}, {18.5, 20.5}, {17.8, 18.7}, {16, 18}, {17.8, 17.3}}};

}  // namespace

// The shorter side sets the scale and the grid starts at the rectangle's top left corner, so a
// caller wanting it centred passes a square. In a 48 by 48 rectangle at the origin, (12, 4) lands
// on (24, 8).
QPainterPath AISparkle::path(const QRectF& rect) {
    const double u = std::min(rect.width(), rect.height()) / 24;
    const auto at = [&](QPointF grid) { return QPointF(rect.x() + grid.x() * u, rect.y() + grid.y() * u); };
    QPainterPath path;
    for (const Star* star : {&large, &small}) {
        path.moveTo(at((*star)[0]));
        for (std::size_t i = 1; i < star->size(); ++i) path.lineTo(at((*star)[i]));
        path.closeSubpath();
    }
    return path;
}

QPen AISparkle::strokeStyle(const QColor& colour) {
    QPen pen(colour, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

// The QIcon takes ownership of the engine.
QIcon AISparkle::icon(const QColor& colour) { return QIcon(new AISparkleIconEngine(colour)); }

void AISparkle::paintIcon(QPainter& painter, const QRectF& box, const QColor& colour) {
    const QRect frameRect(int(std::lround(box.center().x() - frame / 2.0)), int(std::lround(box.center().y() - frame / 2.0)),
                          frame, frame);
    icon(colour).paint(&painter, frameRect);
}

void AISparkleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    // The stroke keeps its width in points; the glyph scales with the rectangle.
    const double side = std::min(rect.width(), rect.height());
    // Centres the square: a 40 by 24 rectangle gives a side of 24, moved 8 to the right.
    const QRectF square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(AISparkle::strokeStyle(colour_));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(AISparkle::path(square));
    painter->restore();
}

QPixmap AISparkleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap AISparkleIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    // `size` is in device pixels; the glyph is drawn in points over it.
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // At scale 2, a pixmap of 32 by 32 pixels is painted as 16 by 16 points.
    paint(&p, QRect(0, 0, int(std::lround(size.width() / scale)), int(std::lround(size.height() / scale))), mode, state);
    return pixmap;
}

}  // namespace quillaro
