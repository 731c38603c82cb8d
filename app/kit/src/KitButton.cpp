/*
 * Runs a stored action on click and animates a value between 0 and 1 as the pointer comes and
 * goes. hovering_ keeps repeated enter or leave events from starting it again.
 */
#include "quillaro/kit/KitButton.h"

#include <QEnterEvent>

namespace quillaro {

KitButton::KitButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)), hover_(this) {
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws.
        if (action_) action_();
    });
}

void KitButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (!hovering_) {
        hovering_ = true;
        hoverChanged();
    }
}

void KitButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    if (hovering_) {
        hovering_ = false;
        hoverChanged();
    }
}

void KitButton::hoverChanged() { hover_.animate(hovering_ ? 1 : 0, Motion::hover()); }

}  // namespace quillaro
