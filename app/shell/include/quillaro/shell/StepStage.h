#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "quillaro/kit/MotionValue.h"

class QGraphicsOpacityEffect;

namespace quillaro {

// The onboarding sheet's step area: one step at a time, padded, at the top, clipped to the area
// so a step sliding in or out never paints over what lies around it. A new step slides in from
// the trailing edge as the old one leaves towards the leading edge (the other way when going
// back), each fading as it moves, or the two cross-fade; the change runs with the motion of the
// change that made it, and at once outside one.
class StepStage : public QWidget {
    Q_OBJECT
public:
    enum class Transition { forward, back, crossFade };
    static constexpr QMargins padding{44, 40, 44, 28};

    explicit StepStage(QWidget* parent = nullptr);

    // Takes the step; the one shown before leaves and is deleted once out of sight.
    void present(QWidget* step, Transition transition);
    QWidget* current() const { return current_; }
    QWidget* leaving() const { return leaving_; }
    Transition transition() const { return transition_; }
    const MotionValue& motion() const { return progress_; }
    // The height the current step needs at this width, padding included.
    int neededHeight(int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Page {
        QPointer<QWidget> frame;
        QPointer<QWidget> step;
        QGraphicsOpacityEffect* effect = nullptr;
    };
    Page wrap(QWidget* step);
    void place();
    void settle();

    Page incoming_;
    Page outgoing_;
    QWidget* current_ = nullptr;
    QWidget* leaving_ = nullptr;
    Transition transition_ = Transition::forward;
    MotionValue progress_;
};

}  // namespace quillaro
