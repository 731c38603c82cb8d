#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/Geometry.h"
#include "quillaro/core/RawValue.h"

namespace quillaro {

// The shape of the framed picture, whatever shape the sensor has.
enum class CameraFraming { landscape, portrait };

std::string_view rawValue(CameraFraming framing);
template <>
std::optional<CameraFraming> fromRawValue<CameraFraming>(std::string_view raw);
template <>
std::span<const CameraFraming> allCases<CameraFraming>();
std::string title(CameraFraming framing);
// Width over height: 16/9 or 9/16.
double ratio(CameraFraming framing);
bool isPortrait(CameraFraming framing);

// Where the crop sits within the room the sensor leaves it: -1 against the left (top) edge, 0
// centred, 1 against the right (bottom) edge. Construction clamps; not a number becomes 0.
struct FrameOffset {
    double x = 0;
    double y = 0;

    FrameOffset() = default;
    FrameOffset(double x, double y);

    static FrameOffset centred() { return {}; }
    bool isCentred() const { return x == 0 && y == 0; }
    FrameOffset moved(double dx, double dy) const { return FrameOffset(x + dx, y + dy); }

    bool operator==(const FrameOffset&) const = default;
};

// How the framed picture is cut out of the sensor picture (y from the sensor's top edge).
struct FrameSize {
    FrameSize() = delete;

    // The largest size of the framing's ratio within the size, each side rounded to an even number
    // (at least 2) without growing past the size; a size with a side not above 0 is unchanged.
    static Size cropping(Size size, CameraFraming framing);
    static Rect rect(Size sensor, CameraFraming framing, FrameOffset offset);
    // How far the crop can move within the sensor.
    static Size room(Size sensor, CameraFraming framing);
};

}  // namespace quillaro
