/*
 * Draws the eye line mark: a right-pointing triangle near the left edge and, as emphasis rises
 * above 0, a thin line across the rest of the width.
 */
#include "quillaro/display/EyeLineMarker.h"

#include <QPainter>

#include "quillaro/kit/KitPaint.h"

namespace quillaro {

QPainterPath EyeLineMarker::pointer(const QRectF& box) {
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.right(), box.center().y());
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    return path;
}

QRectF EyeLineMarker::pointerBox(double top) { return {20, top, 16, height}; }

void EyeLineMarker::paint(QPainter& painter, double width, double top, const QColor& colour, double emphasis) {
    const QRectF box = pointerBox(top);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The triangle's opacity runs from 0.85 at emphasis 0 to 1 at emphasis 1.
    painter.fillPath(pointer(box), KitPaint::faded(colour, 0.85 + 0.15 * emphasis));
    if (emphasis > 0) {
        const double left = box.right() + 8;
        // The line starts at 20 + 16 + 8 = 44; max keeps its length from going negative on a
        // narrower cueline.
        painter.fillRect(QRectF(left, top + height / 2 - 0.5, std::max(0.0, width - left), 1),
                         KitPaint::faded(colour, 0.35 * emphasis));
    }
    painter.restore();
}

const MotionToken& EyeLineMarker::emphasisMotion() {
    static const MotionToken token{QEasingCurve(QEasingCurve::OutCubic), std::chrono::milliseconds(350)};
    return token;
}

}  // namespace quillaro
