#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quillaro {

// The part of a frame that a take keeps, in pixels: its size and the offset of its centre from
// the frame's centre. Attached by the camera feed while a take records; no pixels are copied.
struct CleanAperture {
    double width = 0;
    double height = 0;
    double horizontalOffset = 0;
    double verticalOffset = 0;

    bool operator==(const CleanAperture&) const = default;
};

// One picture of the camera: the captured NV12 frame, or a composite or cut-out made from it
// (BGRA, premultiplied for a cut-out). The pixels belong to `owner`, which keeps them alive for
// as long as any copy of the frame exists, so a writer may queue the frame without copying it.
// The clean aperture belongs to each copy alone.
struct CameraFrame {
    enum class PixelFormat {
        nv12,  // a luma plane, then a plane of interleaved Cb and Cr at half size
        bgra,  // one plane, four bytes a pixel, alpha last
    };

    PixelFormat format = PixelFormat::nv12;
    int width = 0;
    int height = 0;
    std::array<const std::uint8_t*, 2> planes{};
    std::array<int, 2> strides{};
    std::shared_ptr<const void> owner;
    // Presentation time in host-clock seconds (the monotonic clock the audio tap stamps with).
    double time = 0;
    std::optional<CleanAperture> cleanAperture;

    // A frame of its own, pixels black (NV12) or transparent (BGRA).
    static CameraFrame allocate(PixelFormat format, int width, int height, double time);
    // Writable pixels of a frame made by allocate().
    std::uint8_t* mutablePlane(int index) const { return const_cast<std::uint8_t*>(planes[index]); }
};

// Where recorded frames go: the take's picture, and the cut-out of the same frame when one was
// made. Called on the capture thread; it must never block.
using FrameSink = std::function<void(const CameraFrame& picture, const CameraFrame* cutout)>;

}  // namespace quillaro
