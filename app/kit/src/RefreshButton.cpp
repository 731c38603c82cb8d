/*
 * A small button whose arrow turns once when pressed. The press runs the caller's action, then
 * setSpinning turns the arrow forward and asks the timeline for a wake-up, which calls setSpinning
 * again to turn it back.
 */
#include "quillaro/kit/RefreshButton.h"

#include <QPainter>
#include <QPointer>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

const MotionToken& RefreshButton::turnCurve() {
    static const MotionToken curve{QEasingCurve(QEasingCurve::InOutQuad), std::chrono::milliseconds(450)};
    return curve;
}

RefreshButton::RefreshButton(const QString& help, std::function<void()> action, QWidget* parent,
                             std::shared_ptr<Timeline> timeline)
    : KitButton({}, parent), timeline_(timeline ? std::move(timeline) : Timeline::system()), turn_(this) {
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(22, 22);
    // The base class gets an empty action first, and the real one is set here as a wrapper that
    // adds the spin.
    setAction([this, action = std::move(action)] {
        if (action) action();
        setSpinning(true);
    });
}

void RefreshButton::setSpinning(bool spinning) {
    if (spinning == spinning_) return;  // a press while spinning starts no second wait
    spinning_ = spinning;
    turn_.animateExactly(spinning ? 1 : 0, turnCurve());
    if (spinning) {
        // The guarded pointer makes the wake-up do nothing if the button has been destroyed in the
        // meantime.
        timeline_->after(spinLength, [self = QPointer<RefreshButton>(this)] {
            if (self) self->setSpinning(false);
        });
    }
}

void RefreshButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor ink = isDown() ? AppPalette::ink.resolved() : AppPalette::secondary.resolved();
    // The motion runs from 0 to 1, so 0.5 draws the arrow at 180 degrees.
    IconTable::paint(p, rect(), Symbol("arrow.clockwise"), IconTable::pixelsFor(12), ink, 360 * turn_.value());
}

}  // namespace quillaro
