#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace quillaro {

// The part of a frame a take keeps, in pixels; offsets are from the picture's centre to the crop's
// centre.
struct CleanAperture {
    double width = 0;
    double height = 0;
    double horizontalOffset = 0;
    double verticalOffset = 0;

    bool operator==(const CleanAperture&) const = default;
};

// One camera picture in NV12 (a full-size luma plane, then interleaved half-size chroma), stamped
// with the monotonic host time at which it was captured. Copies share the pixels; the clean
// aperture belongs to each copy alone.
class CameraFrame {
public:
    struct Pixels;

    explicit CameraFrame(std::shared_ptr<const Pixels> pixels);
    // A black frame, for tools and benchmarks.
    static CameraFrame blank(int width, int height, double time);

    int width() const;
    int height() const;
    double time() const;  // seconds of the host clock
    int planeCount() const;
    const std::uint8_t* plane(int index) const;
    int stride(int index) const;
    const Pixels& pixels() const { return *pixels_; }

    std::optional<CleanAperture> cleanAperture;

private:
    std::shared_ptr<const Pixels> pixels_;
};

}  // namespace quillaro
