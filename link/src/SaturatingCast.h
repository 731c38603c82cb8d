#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace quillaro {

// Peer values reach these double-to-integer conversions, and an unchecked one that does not fit
// is undefined behaviour. The upper bound as a double, -min, is a power of two that no longer fits.

// A whole double as an integer, held at the integer's limits beyond them; NaN gives 0.
template <std::signed_integral Integer>
Integer saturatingCast(double whole) {
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    if (std::isnan(whole)) return 0;
    if (whole >= -lowest) return std::numeric_limits<Integer>::max();
    if (whole < lowest) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(whole);
}

// The integer of a finite whole double that fits, else nothing.
template <std::signed_integral Integer>
std::optional<Integer> checkedCast(double whole) {
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    if (!std::isfinite(whole) || whole >= -lowest || whole < lowest) return std::nullopt;
    return static_cast<Integer>(whole);
}

}  // namespace quillaro
