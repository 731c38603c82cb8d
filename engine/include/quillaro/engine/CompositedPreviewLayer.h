#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// One composited camera picture (NV12, as the camera's) with the camera frame's own timing
// (host-clock seconds).
struct CompositorFrame {
    CameraFrame image;
    double time = 0;
    // Preview copies are drawn at once rather than at their time.
    bool displayImmediately = false;
};

// What the views draw while the background is replaced: the newest composited picture. It is ready
// for more once the view has taken the last one it was given, so a slow view drops late frames
// instead of queueing them.
class CompositedPreviewLayer {
public:
    bool isReadyForMoreMediaData() const;
    // From the capture queue; tells the view a picture is waiting.
    void enqueue(CompositorFrame frame);
    // From the view: the waiting picture, if any; the layer is ready again.
    std::optional<CompositorFrame> take();
    // Drops the waiting picture and what is shown.
    void flush();
    // The picture the layer shows: the last one enqueued, until a flush.
    std::optional<CompositorFrame> shown() const;
    void onFrame(std::function<void()> notify);

private:
    mutable std::mutex lock_;
    std::optional<CompositorFrame> shown_;
    bool waiting_ = false;
    std::function<void()> notify_;
};

}  // namespace quillaro
