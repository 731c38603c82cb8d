#pragma once

#include <QWidget>

#include "quillaro/kit/MotionValue.h"
#include "quillaro/shell/OnboardingRules.h"

namespace quillaro {

// The onboarding's step indicator: one capsule per step, the current one wide in the strong
// colour, those behind it dimmed, those ahead in the hairline colour. A change of step moves
// widths and colours together. Assistive technologies read it as one element, "Step 2 of 5".
class StepDots : public QWidget {
    Q_OBJECT
public:
    explicit StepDots(OnboardingState::Step current, QWidget* parent = nullptr);

    OnboardingState::Step current() const { return current_; }
    void setCurrent(OnboardingState::Step current);
    // A capsule as drawn now, in the widget's coordinates.
    QRectF dotRect(OnboardingState::Step dot) const;
    QColor dotColour(OnboardingState::Step dot) const;
    const MotionValue& motion() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double width(OnboardingState::Step dot) const;

    OnboardingState::Step from_;
    OnboardingState::Step current_;
    MotionValue progress_;  // 0 at `from_`, 1 at `current_`
};

}  // namespace quillaro
