/*
 * Derives the seconds left and the fraction passed from the start time and a given moment, so no
 * ticking state is kept.
 */
#include "quillaro/core/Countdown.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quillaro {
namespace {

double secondsBetween(Date from, Date to) { return std::chrono::duration<double>(to - from).count(); }

}  // namespace

int Countdown::remaining(Date at) const {
    const double elapsed = secondsBetween(startedAt, at);
    if (!(elapsed > 0)) return seconds;
    // Rounding the elapsed time down shows each number for a full second: of 3 seconds, 0.4
    // elapsed leaves 3 and 1.2 leaves 2.
    const double left = seconds - std::floor(elapsed);
    return left > 0 ? static_cast<int>(left) : 0;
}

double Countdown::progress(Date at) const {
    // A length below one second counts as finished, which also avoids dividing by zero.
    if (seconds < 1) return 1;
    return std::clamp(secondsBetween(startedAt, at) / seconds, 0.0, 1.0);
}

}  // namespace quillaro
