/*
 * Holds a value that jumps to its targets until the owner has been on show for settleTime, and
 * animates from then on. The wait begins in the constructor if the owner is already visible,
 * otherwise at its first Show event.
 */
#include "quillaro/kit/SettledMotion.h"

#include <QEvent>
#include <QWidget>

#include "quillaro/engine/Timeline.h"

namespace quillaro {

SettledMotion::SettledMotion(QWidget* owner, double initial, std::shared_ptr<Timeline> timeline)
    : QObject(owner), timeline_(timeline ? std::move(timeline) : Timeline::system()), value_(owner, initial) {
    if (owner->isVisible()) {
        startSettling();
    } else {
        owner->installEventFilter(this);
    }
}

bool SettledMotion::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // One Show is enough: hiding and showing the owner later does not restart the wait.
        watched->removeEventFilter(this);
        startSettling();
    }
    return QObject::eventFilter(watched, event);
}

void SettledMotion::startSettling() {
    if (settling_) return;
    settling_ = true;
    // Gone before its time, the view takes the wake-up with it.
    timeline_->after(settleTime, [self = QPointer<SettledMotion>(this)] {
        if (self) self->settled_ = true;
    });
}

void SettledMotion::animate(double target, const MotionToken& token) {
    if (settled_) {
        value_.animate(target, token);
    } else {
        value_.jump(target);
    }
}

}  // namespace quillaro
