/*
 * Draws a ring of twelve fading spokes that turns while active. Two motions work together: one
 * repeats the turn and the other fades the whole ring in and out.
 */
#include "quillaro/kit/ProgressSpinner.h"

#include <QPainter>

#include <cmath>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr int spokes = 12;

const MotionToken& turning() {
    static const MotionToken token{QEasingCurve(QEasingCurve::Linear), std::chrono::milliseconds(1000), true};
    return token;
}

}  // namespace

ProgressSpinner::ProgressSpinner(QWidget* parent) : QWidget(parent), opacity_(this), turn_(this) {
    setFixedSize(side, side);
    connect(&opacity_, &MotionValue::valueChanged, this, [this](double value) {
        // The turn stops only once the fade-out has reached 0, so the ring keeps moving while it
        // disappears.
        if (value == 0 && !active_) turn_.stop();
    });
}

void ProgressSpinner::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // Switched on again during the fade-out, the turn is still running and carries on without a
    // jump.
    if (active && !turn_.isRunning()) turn_.startRepeating(turning());
    opacity_.animate(active ? 1 : 0, Motion::fade());
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    if (opacity_.value() <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_.value());
    p.translate(width() / 2.0, height() / 2.0);
    const QColor ink = AppPalette::secondary.resolved();
    // A turn of 0.5 gives spoke 6; the remainder brings a turn of exactly 1 back to spoke 0.
    const int lead = int(std::floor(turn_.value() * spokes)) % spokes;
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the lead is full, the ones behind it fainter.
        const int behind = (lead - i + spokes) % spokes;
        p.setPen(QPen(KitPaint::faded(ink, 1.0 - 0.75 * behind / (spokes - 1)), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
        p.rotate(360.0 / spokes);
    }
}

}  // namespace quillaro
