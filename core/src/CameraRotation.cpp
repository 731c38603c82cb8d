/*
 * Represents the four quarter-turn rotations of a camera picture and what they do to its size. The
 * number of degrees from rawValue is the base for the title, for degrees and for reading a
 * rotation back. Only the two sideways turns swap width and height.
 */
#include "quillaro/core/CameraRotation.h"

#include <array>

#include "quillaro/core/CameraResolution.h"

namespace quillaro {

std::int64_t rawValue(CameraRotation rotation) {
    switch (rotation) {
    case CameraRotation::none: return 0;
    case CameraRotation::quarter: return 90;
    case CameraRotation::half: return 180;
    case CameraRotation::threeQuarters: return 270;
    }
    return 0;
}

template <>
std::optional<CameraRotation> fromRawValue<CameraRotation>(std::int64_t degrees) {
    // Degrees are matched exactly and not wrapped, so 360 and -90 give nothing.
    for (CameraRotation r : allCases<CameraRotation>()) {
        if (rawValue(r) == degrees) return r;
    }
    return std::nullopt;
}

template <>
std::span<const CameraRotation> allCases<CameraRotation>() {
    static constexpr std::array cases{CameraRotation::none, CameraRotation::quarter, CameraRotation::half,
                                      CameraRotation::threeQuarters};
    return cases;
}

double degrees(CameraRotation rotation) { return double(rawValue(rotation)); }

std::string title(CameraRotation rotation) { return std::to_string(rawValue(rotation)) + "\u00B0"; }

bool turnsSideways(CameraRotation rotation) {
    return rotation == CameraRotation::quarter || rotation == CameraRotation::threeQuarters;
}

CameraRotation reversed(CameraRotation rotation) {
    switch (rotation) {
    case CameraRotation::quarter: return CameraRotation::threeQuarters;
    case CameraRotation::threeQuarters: return CameraRotation::quarter;
    // No turn and a half turn undo themselves; 90 and 270 undo each other, as they add up to 360.
    default: return rotation;
    }
}

CameraResolution applied(CameraRotation rotation, const CameraResolution& resolution) {
    // A half turn leaves the sides as they are, so it returns here together with no turn.
    if (!turnsSideways(rotation)) return resolution;
    return CameraResolution{resolution.height, resolution.width};
}

}  // namespace quillaro
