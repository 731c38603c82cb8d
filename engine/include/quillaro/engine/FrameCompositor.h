#pragma once

#include <optional>

#include "quillaro/core/CameraBackground.h"
#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// The compositing step of the camera feed (the composited preview): puts the picked background
// behind the person and yields the cut-out for recording. process() runs on the capture thread,
// only for frames of an adjustment that needs a person.
class FrameCompositor {
public:
    // What one camera frame yields for recording.
    struct Frames {
        std::optional<CameraFrame> composite;
        std::optional<CameraFrame> cutout;
    };

    virtual ~FrameCompositor() = default;
    // Main thread: the background to show and whether cut-outs are made for a take.
    virtual void show(const CameraBackground& background, bool savingCutout) = 0;
    // Main thread: drop the picture shown and the last mask.
    virtual void clear() = 0;
    virtual Frames process(const CameraFrame& frame, bool recording) = 0;
};

// Until person segmentation exists: every frame goes on as the camera gave it, without cut-out.
class PassThroughCompositor final : public FrameCompositor {
public:
    void show(const CameraBackground&, bool) override {}
    void clear() override {}
    Frames process(const CameraFrame&, bool) override { return {}; }
};

}  // namespace quillaro
