#pragma once

#include <cstdint>
#include <optional>

#include "quillaro/core/CameraAdjustment.h"
#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/Geometry.h"
#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// What the recorder reads and drives of the camera feed.
class RecorderCamera {
public:
    virtual ~RecorderCamera() = default;
    virtual bool isRunning() const = 0;
    // The picture size after rotation; none without a resolution.
    virtual std::optional<Size> dimensions() const = 0;
    virtual CameraFraming framing() const = 0;
    virtual FrameOffset offset() const = 0;
    virtual std::optional<std::int64_t> frameRate() const = 0;
    virtual const CameraAdjustment& adjustment() const = 0;
    // Installs the frame sink, or with an empty one removes it.
    virtual void sendFrames(FrameSink sink) = 0;
};

}  // namespace quillaro
