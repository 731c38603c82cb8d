#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

#include "quillaro/kit/Motion.h"

class QWidget;

namespace quillaro {

// One animated number of a widget (a hover highlight, a rotation, an opacity), moved through the
// motion tokens; every step repaints the widget, which draws from value().
class MotionValue : public QObject {
    Q_OBJECT
public:
    explicit MotionValue(QWidget* owner, double initial = 0);

    double value() const { return value_; }
    double target() const { return target_; }
    bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }
    // The curve and length of the running animation.
    const QVariantAnimation& animation() const { return animation_; }

    // Animates towards `target` with the token (its Reduce Motion stand-in as of now), only when
    // the target differs.
    void animate(double target, const MotionToken& token);
    // Animates with this very curve, Reduce Motion or not: for the few curves of their own.
    void animateExactly(double target, const MotionToken& token);
    // Animates with the token of the running withMotion change, or jumps outside one.
    void set(double target);
    void jump(double target);
    // Runs a repeating token from 0 to 1 and again; never under Reduce Motion. Returns whether it
    // runs.
    bool startRepeating(const MotionToken& token);
    void stop();

signals:
    void valueChanged(double value);

private:
    void run(double target, const MotionToken& token, int loops);
    void show(double value);

    QPointer<QWidget> owner_;
    QVariantAnimation animation_;
    double value_;
    double target_;
};

}  // namespace quillaro
