/*
 * Shades all but the take's window, and while revealing eases the shade and outlines the window.
 * display stores the window and starts the fade, and paintEvent draws from both.
 */
#include "quillaro/camera/OutsideTheTake.h"

#include <QPainter>
#include <QPainterPath>

#include "quillaro/camera/CameraStageRules.h"

namespace quillaro {

OutsideTheTake::OutsideTheTake(QWidget* parent) : QWidget(parent), reveal_(this, 0) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OutsideTheTake::display(const FramePreviewLayout& layout, bool revealing) {
    const Rect& w = layout.window;
    const QRectF window(w.minX(), w.minY(), w.width(), w.height());
    if (window != window_) {
        window_ = window;
        update();
    }
    if (revealing != revealing_) {
        revealing_ = revealing;
        reveal_.animate(revealing ? 1 : 0, Motion::fade());
    }
}

void OutsideTheTake::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = reveal_.value();
    QPainterPath shade;
    // The window lies inside both shapes, so the odd-even rule counts it twice and leaves it
    // clear.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(rect());
    shade.addRoundedRect(window_, 4, 4);
    // At t = 0 the shade is fully black; at t = 1 its opacity is exactly revealingShade.
    p.fillPath(shade, QColor::fromRgbF(0, 0, 0, 1 - t * (1 - CameraStageRules::revealingShade)));
    if (t > 0) {
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.7 * t), 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the one-pixel line wholly inside the window's edge.
        p.drawRoundedRect(window_.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

}  // namespace quillaro
