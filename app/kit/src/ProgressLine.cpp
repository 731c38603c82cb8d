/*
 * Draws a capsule track with a second capsule over it, whose width follows an animated fraction.
 * setFraction moves the shown value, and paintEvent reads it and calls the two stored colour
 * functions, so palette colours are resolved at each paint.
 */
#include "quillaro/kit/ProgressLine.h"

#include <QPainter>

#include <algorithm>

#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/Motion.h"

namespace quillaro {

ProgressLine::ProgressLine(const QColor& track, std::function<QColor()> fill, int height, QWidget* parent)
    : QWidget(parent), track_([track] { return track; }), fill_(std::move(fill)), shown_(this) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
}

// The empty colour only fills the delegated constructor's parameter; the body replaces that track
// at once.
ProgressLine::ProgressLine(DynamicColour track, DynamicColour fill, int height, QWidget* parent)
    : ProgressLine(QColor(), [fill] { return fill.resolved(); }, height, parent) {
    track_ = [track] { return track.resolved(); };
}

void ProgressLine::setFraction(double fraction) { shown_.animate(std::clamp(fraction, 0.0, 1.0), Motion::gentle()); }

void ProgressLine::setTrack(const QColor& track) {
    track_ = [track] { return track; };
    update();
}

void ProgressLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(rect());
    KitPaint::capsuleFill(p, bar, track_());
    // Clamped here too, so a motion value beyond 1 cannot draw past the track.
    const double read = bar.width() * std::clamp(shown_.value(), 0.0, 1.0);
    if (read > 0) KitPaint::capsuleFill(p, QRectF(bar.topLeft(), QSizeF(read, bar.height())), fill_());
}

}  // namespace quillaro
