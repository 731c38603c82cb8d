/*
 * Turns scroll deltas into whole steps and carries the remainder over, dropping it when the
 * direction reverses: at threshold 10, a delta of 25 gives 2 steps and keeps 5.
 */
#include "quillaro/core/ScrollStepper.h"

#include <cmath>

namespace quillaro {

int ScrollStepper::add(double delta) {
    if (pending_ != 0 && (delta > 0) != (pending_ > 0)) pending_ = 0;
    const double total = delta + pending_;
    const double steps = std::trunc(total / threshold_);
    pending_ = total - threshold_ * steps;
    return static_cast<int>(steps);
}

}  // namespace quillaro
