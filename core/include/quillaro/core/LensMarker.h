#pragma once

namespace quillaro {

// Where the camera's lens is, as fractions of the camera picture's width and height from its
// top-left corner. Construction clamps into 0 to 1; not a number becomes 0.5.
struct LensMarker {
    double x = 0.5;
    double y = 0.32;

    LensMarker() = default;
    LensMarker(double x, double y);

    static LensMarker defaultMarker() { return {}; }
    bool isDefault() const { return *this == defaultMarker(); }
    // The marker moved by a drag of (dx, dy) over a picture of that size.
    LensMarker offset(double dx, double dy, double width, double height) const;

    bool operator==(const LensMarker&) const = default;
};

}  // namespace quillaro
