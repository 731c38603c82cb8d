#pragma once

#include <cstdint>
#include <optional>

#include "quillaro/core/CameraBackground.h"
#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/CompositedPreviewLayer.h"

namespace quillaro {

// What the camera feed asks of the person finding and compositing of its frames, which the
// compositing module does (CompositedPreview): the feed holds it through this interface, so
// OpenCV is loaded with the module when a background is first replaced, not at start.
class CameraCompositing {
public:
    // What one frame yields for recording, with the camera frame's time; both absent when nothing
    // was made.
    struct Frames {
        std::optional<CameraFrame> composite;
        std::optional<CameraFrame> cutout;
    };

    virtual ~CameraCompositing();

    // From the main thread.
    virtual void show(const CameraBackground& background, bool savingCutout) = 0;
    virtual void clear() = 0;
    // From the capture queue.
    virtual Frames process(const CameraFrame& frame, bool recording) = 0;

    virtual CompositedPreviewLayer& layer() = 0;
    // How many frames have been segmented.
    virtual std::uint64_t segmented() const = 0;
};

}  // namespace quillaro
