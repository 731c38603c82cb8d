#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "quillaro/core/Geometry.h"
#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/FrameCompositor.h"

namespace quillaro {

// Hands each camera frame, on the capture thread, to the person finding and, while a take
// records, with the take's crop attached, to the recorder's sink. The feed sets the three fields
// from the main thread; the capture thread copies them under the lock and works outside it.
class FrameForwarder {
public:
    // Picture and optional cut-out; runs on the capture thread and must not block.
    using Sink = std::function<void(const CameraFrame& picture, const std::optional<CameraFrame>& cutout)>;
    using Cutout = std::function<FrameCompositor::Frames(const CameraFrame& frame, bool recording)>;

    void setSink(Sink sink);
    // The crop as fractions of the picture's width and height.
    void setCrop(std::optional<Rect> crop);
    void setCutout(Cutout cutout);

    // One camera frame.
    void forward(const CameraFrame& frame);

    // Attaches the crop as the frame's clean aperture when it cuts something off.
    static void applyCrop(const Rect& crop, CameraFrame& frame);

private:
    std::mutex lock_;
    Sink sink_;
    std::optional<Rect> crop_;
    Cutout cutout_;
};

}  // namespace quillaro
