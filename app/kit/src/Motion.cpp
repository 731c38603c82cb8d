/*
 * Supplies the kit's motion tokens, each an easing curve with a duration, built on first use and
 * shared afterwards. Spring tokens compute their duration from the spring itself. withMotion()
 * publishes a token for the length of a call, and MotionValue::set() reads it through
 * transaction() to choose between animating and jumping.
 */
#include "quillaro/kit/Motion.h"

#include <cmath>
#include <numbers>

#include "quillaro/kit/KitAppearance.h"

namespace quillaro {

namespace {

constexpr double settleTolerance = 0.001;

// One curve function per spring token: Qt's custom curves are plain function pointers.
template <int ResponseMs, int DampingPercent>
qreal springCurve(qreal progress) {
    constexpr double response = ResponseMs / 1000.0, damping = DampingPercent / 100.0;
    // Computed once per template instance, since Qt calls the curve on every animation step.
    static const double settle = springSettlingTime(response, damping);
    static const double end = springValue(response, damping, settle);
    if (progress >= 1.0) return 1.0;
    // At the settling time the spring is only near 1; dividing by its value there makes the curve
    // run into 1 without a jump at the end.
    return springValue(response, damping, progress * settle) / end;
}

template <int ResponseMs, int DampingPercent>
MotionToken spring() {
    QEasingCurve curve;
    curve.setCustomType(&springCurve<ResponseMs, DampingPercent>);
    // The response is not the duration: 500 ms at 90 percent damping takes about 684 ms to settle.
    const double settle = springSettlingTime(ResponseMs / 1000.0, DampingPercent / 100.0);
    return {curve, std::chrono::milliseconds(std::lround(settle * 1000))};
}

MotionToken eased(QEasingCurve::Type type, int ms, bool repeats = false) {
    return {QEasingCurve(type), std::chrono::milliseconds(ms), repeats};
}

thread_local const MotionToken* current = nullptr;

}  // namespace

// Position at t seconds of a spring released at rest from 0 towards 1. The critically damped form
// is separate because wd would be 0 below and decay / wd would divide by it.
double springValue(double response, double damping, double t) {
    const double w0 = 2 * std::numbers::pi / response;
    if (damping >= 1.0) {
        return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    }
    const double wd = w0 * std::sqrt(1 - damping * damping);
    const double decay = damping * w0;
    return 1 - std::exp(-decay * t) * (std::cos(wd * t) + decay / wd * std::sin(wd * t));
}

double springSettlingTime(double response, double damping) {
    const double w0 = 2 * std::numbers::pi / response;
    if (damping < 1.0) {
        // The envelope of the oscillation bounds the distance from 1.
        return -std::log(settleTolerance * std::sqrt(1 - damping * damping)) / (damping * w0);
    }
    // Critically damped: e^-x (1 + x) falls monotonically; find where it reaches the tolerance.
    double lo = 0, hi = 64;
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        (std::exp(-mid) * (1 + mid) > settleTolerance ? lo : hi) = mid;
    }
    return hi / w0;
}

const MotionToken& Motion::standard() {
    static const MotionToken t = spring<500, 90>();
    return t;
}
const MotionToken& Motion::gentle() {
    static const MotionToken t = spring<600, 100>();
    return t;
}
const MotionToken& Motion::quick() {
    static const MotionToken t = spring<280, 100>();
    return t;
}
const MotionToken& Motion::fast() {
    static const MotionToken t = eased(QEasingCurve::OutCubic, 140);
    return t;
}
const MotionToken& Motion::fade() {
    static const MotionToken t = eased(QEasingCurve::OutCubic, 250);
    return t;
}
const MotionToken& Motion::bouncy() {
    static const MotionToken t = spring<450, 60>();
    return t;
}
const MotionToken& Motion::hover() {
    static const MotionToken t = spring<200, 80>();
    return t;
}
const MotionToken& Motion::pulse() {
    static const MotionToken t = eased(QEasingCurve::OutCubic, 1600, true);
    return t;
}
const MotionToken& Motion::countdown() {
    static const MotionToken t = eased(QEasingCurve::Linear, 1000);
    return t;
}
const MotionToken& Motion::reduced() {
    static const MotionToken t = eased(QEasingCurve::OutCubic, 200);
    return t;
}

const MotionToken& Motion::effective(const MotionToken& token, bool reduceMotion) {
    return reduceMotion ? reduced() : token;
}

const MotionToken& Motion::effective(const MotionToken& token) {
    return effective(token, KitAppearance::shared().reduceMotion());
}

const MotionToken* Motion::transaction() { return current; }

void withMotion(const MotionToken& token, const std::function<void()>& change) {
    // Calls can nest: the inner token holds during its own change, then the outer one returns. It
    // is restored on an exception too, or current could point at a token that no longer exists.
    const MotionToken* outer = current;
    // Reduced motion is resolved here, so those who read transaction() use the token as it stands.
    current = &Motion::effective(token);
    try {
        change();
    } catch (...) {
        current = outer;
        throw;
    }
    current = outer;
}

}  // namespace quillaro
