#pragma once

// Small helpers shared by the GStreamer side of the camera: one-time initialisation and the
// pixels behind a CameraFrame.

#include <gst/gst.h>
#include <gst/video/video.h>

#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// Initialises GStreamer once per process; safe from any thread.
void ensureGstreamer();

struct CameraFrame::Pixels {
    GstSample* sample = nullptr;
    GstVideoFrame video{};
    bool mapped = false;
    double time = 0;

    // Takes over the sample and maps its buffer for reading.
    Pixels(GstSample* taken, double hostSeconds);
    ~Pixels();
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
};

}  // namespace quillaro
