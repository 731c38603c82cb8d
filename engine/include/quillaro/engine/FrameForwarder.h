#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "quillaro/core/Geometry.h"
#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/CameraCompositing.h"

namespace quillaro {

// Hands each camera frame, on the capture thread, to the person finding and, while a take
// records, with the take's crop attached, to the recorder's sink. The feed sets the three fields
// from the main thread; the capture thread copies them under the lock and works outside it.
class FrameForwarder {
public:
    using Cutout = std::function<CameraCompositing::Frames(const CameraFrame& frame, bool recording)>;

    void setSink(FrameSink sink);
    // The crop as fractions of the picture's width and height.
    void setCrop(std::optional<Rect> crop);
    void setCutout(Cutout cutout);

    // One camera frame.
    void forward(const CameraFrame& frame);

    // Attaches the crop as the frame's clean aperture when it cuts something off.
    static void applyCrop(const Rect& crop, CameraFrame& frame);

private:
    std::mutex lock_;
    FrameSink sink_;
    std::optional<Rect> crop_;
    Cutout cutout_;
};

}  // namespace quillaro
