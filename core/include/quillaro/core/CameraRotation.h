#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "quillaro/core/RawValue.h"

namespace quillaro {

struct CameraResolution;

// A quarter-turn rotation of the camera picture; the raw value is in degrees.
enum class CameraRotation { none, quarter, half, threeQuarters };

std::int64_t rawValue(CameraRotation rotation);
template <>
std::optional<CameraRotation> fromRawValue<CameraRotation>(std::int64_t degrees);
template <>
std::span<const CameraRotation> allCases<CameraRotation>();

double degrees(CameraRotation rotation);
// "90°"
std::string title(CameraRotation rotation);
bool turnsSideways(CameraRotation rotation);
// The rotation that undoes this one.
CameraRotation reversed(CameraRotation rotation);
// The resolution with width and height swapped when the rotation turns the picture sideways.
CameraResolution applied(CameraRotation rotation, const CameraResolution& resolution);

}  // namespace quillaro
