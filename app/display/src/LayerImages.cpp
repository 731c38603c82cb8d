/*
 * Makes images for layers: an empty transparent one, and a blurred shadow of a path. The shadow is
 * drawn as a coverage mask, blurred in device pixels by repeated box passes, then tinted with the
 * colour. Both images carry the device pixel ratio, so they are later drawn at their logical size.
 */
#include "quillaro/display/LayerImages.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace quillaro {

namespace {

// One pass of a running-sum box blur over rows (or columns) of an 8-bit mask.
void boxBlur(std::vector<float>& mask, int width, int height, int radius, bool rows) {
    if (radius <= 0) return;
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    std::vector<float> line(static_cast<std::size_t>(length));
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return rows ? mask[std::size_t(l * width + i)] : mask[std::size_t(i * width + l)];
        };
        // Results are written back into the mask, so the sums must read from this untouched copy.
        for (int i = 0; i < length; ++i) line[std::size_t(i)] = at(i);
        float sum = 0;
        // Positions beyond the ends count as 0 but the divisor stays the same, so values fade
        // towards the edges.
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[std::size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = sum * scale;
            // Moves the window on by one: with radius 1, going from index 3 to 4 drops value 2 and
            // adds value 5.
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[std::size_t(out)];
            if (in < length) sum += line[std::size_t(in)];
        }
    }
}

}  // namespace

QImage transparentImage(QSizeF size, double dpr) {
    // Rounding up keeps a fractional size from losing its last pixel: 10.5 at ratio 1.5 is 15.75,
    // so 16 pixels.
    QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

QImage shadowImage(const QPainterPath& shape, double radius, const QColor& colour, double dpr) {
    // Room for the blur on each side. The shape's bounds therefore start at (radius, radius) in
    // logical units, and the caller has to offset the image by that much.
    const double grow = radius * dpr;
    const QRectF bounds = shape.boundingRect();
    const int width = int(std::ceil(bounds.width() * dpr + 2 * grow));
    const int height = int(std::ceil(bounds.height() * dpr + 2 * grow));
    QImage alpha(width, height, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        // The last transform applies first: the shape moves to the origin, is scaled to device
        // pixels, then shifted in by the margin.
        painter.translate(grow, grow);
        painter.scale(dpr, dpr);
        painter.translate(-bounds.topLeft());
        painter.fillPath(shape, Qt::black);
    }
    std::vector<float> mask(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x) mask[std::size_t(y * width + x)] = row[x];
    }
    // Three box passes make a near-Gaussian of deviation radius / 2.
    const double sigma = grow / 2;
    // Solves for the box whose three passes add up to the wanted variance. Radius 8 at ratio 1
    // gives sigma 4, then (sqrt(65) - 1) / 2 = 3.53, rounded to 4.
    const int box = std::max(1, int(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, width, height, box, true);
        boxBlur(mask, width, height, box, false);
    }
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    const double a = colour.alphaF();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double cover = mask[std::size_t(y * width + x)] / 255.0 * a;
            // The format stores colour already multiplied by alpha, hence qPremultiply.
            row[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), int(std::lround(cover * 255))));
        }
    }
    shadow.setDevicePixelRatio(dpr);
    return shadow;
}

}  // namespace quillaro
