/*
 * Holds a position as two fractions from 0 to 1 and shifts it by distances measured against a
 * width and height.
 */
#include "quillaro/core/LensMarker.h"

#include <algorithm>
#include <cmath>

namespace quillaro {
namespace {

// NaN would pass through std::clamp, so it becomes the middle.
double clampedFraction(double v) { return std::isnan(v) ? 0.5 : std::clamp(v, 0.0, 1.0); }

}  // namespace

LensMarker::LensMarker(double x, double y) : x(clampedFraction(x)), y(clampedFraction(y)) {}

LensMarker LensMarker::offset(double dx, double dy, double width, double height) const {
    return LensMarker(width > 0 ? x + dx / width : x, height > 0 ? y + dy / height : y);
}

}  // namespace quillaro
