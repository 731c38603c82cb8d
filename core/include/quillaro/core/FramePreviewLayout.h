#pragma once

#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/Geometry.h"

namespace quillaro {

// The geometry of one camera preview pane (pane coordinates, origin top-left, y down): the framing
// window, and the whole sensor picture placed so that the crop fills the window.
struct FramePreviewLayout {
    Size pane;
    Rect window;   // the largest rectangle of the framing's ratio in the pane, centred
    Rect picture;  // where the whole sensor picture is drawn
    Size room;     // how far the crop can move within the sensor, in pane points
    bool mirrored = false;

    FramePreviewLayout(Size sensor, CameraFraming framing, FrameOffset offset, Size pane, bool mirrored);

    bool canPan() const { return room.width >= 1 || room.height >= 1; }
    // The offset after a drag by `translation` (pane points) that began at `start`: the picture
    // follows the pointer until the crop meets the sensor's edge.
    FrameOffset offset(FrameOffset start, Size translation) const;
    // The picture in coordinates whose origin is the container's bottom-left corner.
    Rect layerPicture(double containerHeight) const;

    bool operator==(const FramePreviewLayout&) const = default;
};

}  // namespace quillaro
