#pragma once

// Small helpers shared by the GStreamer side of the camera: one-time initialisation and the
// frame of a captured sample.

#include <gst/gst.h>
#include <gst/video/video.h>

#include <optional>

#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// Initialises GStreamer once per process, opening its libraries; safe from any thread. Throws
// GstreamerMissing when they cannot be opened (and tries again on the next call).
void ensureGstreamer();

// Takes over the sample and maps its NV12 picture for reading, for as long as any copy of the
// frame lives; none (the sample released) when it holds no NV12 picture.
std::optional<CameraFrame> frameOf(GstSample* taken, double hostSeconds);

}  // namespace quillaro
