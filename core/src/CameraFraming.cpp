/*
 * Computes the largest landscape (16:9) or portrait (9:16) crop of a picture and where it lies in
 * it. The size comes first, from cropping; rect then places it by an offset from -1 to 1 on each
 * axis, and room tells how much of the picture is left over for moving it.
 */
#include "quillaro/core/CameraFraming.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillaro {
namespace {

// NaN is caught first because std::clamp would hand it through.
double clampedOffset(double v) { return std::isnan(v) ? 0 : std::clamp(v, -1.0, 1.0); }

// Halve, round halves away from zero, double.
double evenSide(double v) { return std::round(v / 2) * 2; }

// One side of a crop: even and at least 2, but never past the picture's own side, which rounding
// up would otherwise do for odd sides (a picture side below 2 is the crop's side).
double cropSide(double wanted, double available) {
    // With 5 wanted of 5, rounding gives 6, which is too much, so the side becomes 4. With 1 of 1
    // it goes from 2 to 0 and ends as 1, the whole side.
    double side = std::max(evenSide(wanted), 2.0);
    if (side > available) side = std::floor(available / 2) * 2;
    if (side < 2) side = available;
    return side;
}

double nonNegative(double v) { return v > 0 ? v : 0; }

}  // namespace

std::string_view rawValue(CameraFraming framing) {
    return framing == CameraFraming::landscape ? "landscape" : "portrait";
}

template <>
std::optional<CameraFraming> fromRawValue<CameraFraming>(std::string_view raw) {
    for (auto f : allCases<CameraFraming>()) {
        if (rawValue(f) == raw) return f;
    }
    return std::nullopt;
}

template <>
std::span<const CameraFraming> allCases<CameraFraming>() {
    static constexpr std::array cases{CameraFraming::landscape, CameraFraming::portrait};
    return cases;
}

std::string title(CameraFraming framing) {
    return framing == CameraFraming::landscape ? "Landscape" : "Portrait";
}

double ratio(CameraFraming framing) { return framing == CameraFraming::landscape ? 16.0 / 9.0 : 9.0 / 16.0; }

bool isPortrait(CameraFraming framing) { return framing == CameraFraming::portrait; }

FrameOffset::FrameOffset(double x, double y) : x(clampedOffset(x)), y(clampedOffset(y)) {}

Size FrameSize::cropping(Size size, CameraFraming framing) {
    // Written as negated comparisons so that NaN sides also return here, before the division.
    if (!(size.width > 0) || !(size.height > 0)) return size;
    const double r = ratio(framing);
    // A picture wider than the ratio keeps its height and loses width. 1920 by 1080 in portrait
    // gives 1080 * 9 / 16 = 607.5, which becomes 608 by 1080.
    const bool wider = size.width / size.height > r;
    const double w = wider ? size.height * r : size.width;
    const double h = wider ? size.height : size.width / r;
    return Size{cropSide(w, size.width), cropSide(h, size.height)};
}

Rect FrameSize::rect(Size sensor, CameraFraming framing, FrameOffset offset) {
    const Size crop = cropping(sensor, framing);
    // Offset -1 is the left edge, 0 the centre and 1 the right edge. With 1312 pixels to spare
    // (1920 - 608) these are x = 0, 656 and 1312.
    const double x = (offset.x + 1) * std::max(sensor.width - crop.width, 0.0) * 0.5;
    const double y = (offset.y + 1) * std::max(sensor.height - crop.height, 0.0) * 0.5;
    return Rect(x, y, crop.width, crop.height);
}

Size FrameSize::room(Size sensor, CameraFraming framing) {
    const Size crop = cropping(sensor, framing);
    return Size{nonNegative(sensor.width - crop.width), nonNegative(sensor.height - crop.height)};
}

}  // namespace quillaro
