/*
 * Draws the onboarding steps as a row of capsules and animates the move from one step to the next.
 * from_, current_ and progress_ hold the whole state: width and dotColour blend the looks of the
 * two steps by the progress, and painting asks for them anew each time.
 */
#include "quillaro/shell/StepDots.h"

#include <QPainter>

#include <cmath>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

using Step = OnboardingState::Step;

QColor fillColour(StepDotLook::Fill fill) {
    switch (fill) {
        case StepDotLook::Fill::strong: return AppPalette::accent.resolved();
        case StepDotLook::Fill::behind: return KitPaint::faded(AppPalette::accent.resolved(), 0.45);
        case StepDotLook::Fill::ahead: break;
    }
    return AppPalette::hairline.resolved();
}

}  // namespace

// Starts with both steps equal and the progress at 1, so the first paint shows the final look with
// no motion.
StepDots::StepDots(Step current, QWidget* parent)
    : QWidget(parent), from_(current), current_(current), progress_(this, 1) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(OnboardingRules::stepLabel(current));
}

void StepDots::setCurrent(Step current) {
    if (current == current_) return;
    // A change that interrupts another starts from the step it was heading for.
    from_ = current_;
    current_ = current;
    setAccessibleName(OnboardingRules::stepLabel(current));
    // Back to 0 first, or the animation would start from the 1 that the last one ended on.
    progress_.jump(0);
    progress_.animate(1, Motion::standard());
}

double StepDots::width(Step dot) const {
    const double t = progress_.value();
    // For example, a dot going from 8 to 24 wide is 8 * 0.75 + 24 * 0.25 = 12 at a quarter of the
    // way.
    return StepDotLook::of(dot, from_).width * (1 - t) + StepDotLook::of(dot, current_).width * t;
}

QRectF StepDots::dotRect(Step dot) const {
    double x = 0;
    for (const Step step : allCases<Step>()) {
        // Adds up the blended widths of the dots before this one, so they all slide along while
        // one grows and another shrinks.
        const double w = width(step);
        if (step == dot) return {x, (height() - StepDotLook::height) / 2.0, w, StepDotLook::height};
        x += w + StepDotLook::spacing;
    }
    return {};
}

QColor StepDots::dotColour(Step dot) const {
    return KitPaint::mix(fillColour(StepDotLook::of(dot, from_).fill), fillColour(StepDotLook::of(dot, current_).fill),
                         progress_.value());
}

QSize StepDots::sizeHint() const {
    const auto steps = allCases<Step>();
    const double wide = StepDotLook::of(Step::welcome, Step::welcome).width;
    const double narrow = StepDotLook::of(Step::model, Step::welcome).width;
    // Room for one wide dot, the rest narrow, and a gap between neighbours. If wide were 24,
    // narrow 8 and the gap 6, four steps would take 24 + 24 + 18 = 66. Rounded up below so the
    // last dot is not cut.
    const double total = wide + narrow * double(steps.size() - 1) + StepDotLook::spacing * double(steps.size() - 1);
    return {int(std::ceil(total)), int(StepDotLook::height)};
}

void StepDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Step step : allCases<Step>()) KitPaint::capsuleFill(p, dotRect(step), dotColour(step));
}

}  // namespace quillaro
