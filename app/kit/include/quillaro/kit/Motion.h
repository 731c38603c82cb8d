#pragma once

#include <QEasingCurve>

#include <chrono>
#include <functional>

namespace quillaro {

// A motion token: a curve and how long it runs. A spring's curve is solved from its response and
// damping fraction; it lasts its settling time and ends exactly at 1.
struct MotionToken {
    QEasingCurve curve;
    std::chrono::milliseconds duration;
    bool repeats = false;  // runs again and again, never reversing

    bool operator==(const MotionToken&) const = default;
};

// The spring of a response (seconds) and damping fraction, from rest at 0 towards 1, at `seconds`.
double springValue(double response, double dampingFraction, double seconds);
// When a spring stays within a thousandth of 1 for good.
double springSettlingTime(double response, double dampingFraction);

namespace Motion {

const MotionToken& standard();   // spring 0.5 s, 0.9
const MotionToken& gentle();     // spring 0.6 s, 1.0
const MotionToken& quick();      // spring 0.28 s, 1.0
const MotionToken& fast();       // ease-out 0.14 s
const MotionToken& fade();       // ease-out 0.25 s
const MotionToken& bouncy();     // spring 0.45 s, 0.6
const MotionToken& hover();      // spring 0.2 s, 0.8
const MotionToken& pulse();      // ease-out 1.6 s, repeating
const MotionToken& countdown();  // linear 1.0 s
const MotionToken& reduced();    // ease-out 0.2 s: every token's stand-in under Reduce Motion

// The token to run now: `reduced` in place of any token while Reduce Motion is on.
const MotionToken& effective(const MotionToken& token);
const MotionToken& effective(const MotionToken& token, bool reduceMotion);

// The token of the change that is running inside withMotion, if any.
const MotionToken* transaction();

}  // namespace Motion

// Runs `change` so that the kit's animated values it sets animate with `token` (or `reduced`
// under Reduce Motion as of this call); outside, a change without a token of its own applies at
// once.
void withMotion(const MotionToken& token, const std::function<void()>& change);

}  // namespace quillaro
