/*
 * Blurs, shrinks and darkens the widget it is set on, by an amount that follows one animated
 * depth. setActive moves the depth, each change asks for a repaint, and draw derives the blur
 * radius, scale and shade from it.
 */
#include "quillaro/kit/SheetBackdrop.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace quillaro {

namespace {

// One box pass along rows (or, transposed, columns) of premultiplied ARGB.
void boxPass(QImage& image, int radius, bool vertical) {
    const int w = image.width(), h = image.height();
    const int lines = vertical ? w : h, length = vertical ? h : w;
    // The line is copied before it is overwritten, because the running sum still needs the old
    // values of pixels already written.
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const auto pixel = [&](int i) -> QRgb& {
            return vertical ? reinterpret_cast<QRgb*>(image.scanLine(i))[l] : reinterpret_cast<QRgb*>(image.scanLine(l))[i];
        };
        for (int i = 0; i < length; ++i) line[std::size_t(i)] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            // Positions past either end repeat the edge pixel, so the borders do not fade towards
            // black or clear.
            const QRgb c = line[std::size_t(std::clamp(i, 0, length - 1))];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Fills the window around pixel 0; afterwards each step adds one pixel and drops one, so
        // the cost does not grow with the radius. With radius 1 the first sum takes pixels 0, 0
        // and 1, the next 0, 1 and 2.
        for (int i = -radius; i <= radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i + radius + 1, 1);
            add(i - radius, -1);
        }
    }
}

}  // namespace

SheetBackdrop::SheetBackdrop(QObject* parent) : QGraphicsEffect(parent), depth_(nullptr) {
    connect(&depth_, &MotionValue::valueChanged, this, [this] { update(); });
}

void SheetBackdrop::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    depth_.animate(active ? 1 : 0, Motion::standard());
}

QImage SheetBackdrop::blurred(const QImage& source, double radius) {
    if (radius < 0.5 || source.isNull()) return source;
    // Three box passes come close to a Gaussian; at half size they cost a quarter.
    const bool half = radius >= 2 && source.width() > 4 && source.height() > 4;
    QImage image = (half ? source.scaled(source.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : source)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A radius of 6 at half size gives 3 * 0.58 = 1.74, rounded to 2, so each pass averages 5
    // pixels.
    const int box = std::max(1, int(std::lround((half ? radius / 2 : radius) * 0.58)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, box, false);
        boxPass(image, box, true);
    }
    return half ? image.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
}

void SheetBackdrop::draw(QPainter* painter) {
    const double t = depth_.value();
    if (t <= 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) return;
    const qreal dpr = source.devicePixelRatio();
    // The pixmap is in device pixels, so the radius grows with the pixel ratio: at full depth and
    // ratio 2 it is 12.
    QImage image = blurred(source.toImage(), 6 * t * dpr);
    const QRectF area(offset, QSizeF(source.size()));
    painter->save();
    // The pixmap was taken in device coordinates, so the painter's own transform must not be
    // applied a second time.
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = 1 - 0.015 * t;
    painter->translate(area.center());
    painter->scale(scale, scale);
    painter->translate(-area.center());
    painter->drawImage(area.topLeft(), image);
    // The shade is filled without the shrink, so it also covers the thin margin the smaller image
    // leaves.
    painter->resetTransform();
    painter->fillRect(area, QColor::fromRgbF(0, 0, 0, 0.18 * t));
    painter->restore();
}

}  // namespace quillaro
