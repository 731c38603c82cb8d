#pragma once

#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/CompositorImage.h"

namespace quillaro {

// The camera frame's picture as opaque BGRA in `into` (re-made when its size differs). NV12 is
// taken as BT.709 video range, as the camera delivers it and the take's movie is tagged.
void readPicture(const CameraFrame& frame, BgraImage& into);
// The NV12 frame's picture at another (smaller) size as opaque BGRA: the planes are averaged down
// first, so only the small picture is converted.
void readPicture(const CameraFrame& frame, int width, int height, BgraImage& into);
// A BGRA frame as NV12 in BT.709 video range, the camera's own layout; an NV12 frame as it is.
CameraFrame toNv12(const CameraFrame& frame);

}  // namespace quillaro
