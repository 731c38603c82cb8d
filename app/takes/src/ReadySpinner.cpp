/*
 * Draws a ring of eight strokes that turns while the widget is shown. Showing it starts a
 * repeating linear turn of 900 ms, hiding it stops the turn, and painting reads the current value
 * as a fraction of a full circle.
 */
#include "quillaro/takes/ReadySpinner.h"

#include <QPainter>

namespace quillaro {

ReadySpinner::ReadySpinner(int side, QWidget* parent) : QWidget(parent), side_(side), turn_(this) {
    setFixedSize(side, side);
}

const MotionToken& ReadySpinner::spin() {
    static const MotionToken token{QEasingCurve(QEasingCurve::Linear), std::chrono::milliseconds(900), true};
    return token;
}

void ReadySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    turn_.startRepeating(spin());
}

void ReadySpinner::hideEvent(QHideEvent* event) {
    turn_.stop();
    QWidget::hideEvent(event);
}

void ReadySpinner::paint(QPainter& painter, QPointF centre, double side, double turn) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.rotate(turn * 360);
    // The stroke's measures are written for a side of small and scaled from there.
    const double scale = side / small;
    for (int i = 0; i < 8; ++i) {
        // Alpha climbs from 60 for the first stroke to 60 + 7 * 24 = 228 for the last, 45 degrees
        // further clockwise each time.
        painter.setPen(QPen(QColor(255, 255, 255, 60 + i * 24), 2 * scale, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -3.5 * scale), QPointF(0, -7 * scale));
        painter.rotate(45);
    }
    painter.restore();
}

void ReadySpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()).center(), side_, turn_.value());
}

}  // namespace quillaro
