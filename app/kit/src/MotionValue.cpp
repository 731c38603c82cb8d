#include "quillaro/kit/MotionValue.h"

#include <QSignalBlocker>
#include <QWidget>

#include "quillaro/kit/KitAppearance.h"

namespace quillaro {

MotionValue::MotionValue(QWidget* owner, double initial)
    : QObject(owner), owner_(owner), value_(initial), target_(initial) {
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { show(v.toDouble()); });
}

void MotionValue::animate(double target, const MotionToken& token) {
    if (target == target_) return;
    run(target, Motion::effective(token), 1);
}

void MotionValue::animateExactly(double target, const MotionToken& token) {
    if (target == target_) return;
    run(target, token, 1);
}

void MotionValue::set(double target) {
    if (target == target_) return;
    if (const MotionToken* token = Motion::transaction()) {
        run(target, *token, 1);
    } else {
        jump(target);
    }
}

void MotionValue::jump(double target) {
    animation_.stop();
    target_ = target;
    show(target);
}

bool MotionValue::startRepeating(const MotionToken& token) {
    if (KitAppearance::shared().reduceMotion()) return false;
    value_ = 0;
    run(1, token, -1);
    return true;
}

void MotionValue::stop() { jump(target_); }

void MotionValue::run(double target, const MotionToken& token, int loops) {
    animation_.stop();
    target_ = target;
    {
        // A stopped animation recomputes its value as each end is set: those are no steps of the
        // motion, and a watcher would see the value jump to the target and back.
        const QSignalBlocker quiet(&animation_);
        animation_.setStartValue(loops < 0 ? 0.0 : value_);
        animation_.setEndValue(target);
        animation_.setEasingCurve(token.curve);
        animation_.setDuration(int(token.duration.count()));
        animation_.setLoopCount(loops);
    }
    animation_.start();
    // Already there (a fade-in that had not stepped yet, turned back): an animation between equal
    // ends never steps, so its watchers hear the value once, as its last step.
    if (loops > 0 && target == value_) show(target);
}

void MotionValue::show(double value) {
    value_ = value;
    if (owner_) owner_->update();
    emit valueChanged(value);
}

}  // namespace quillaro
