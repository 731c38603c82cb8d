#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quillaro/core/CameraSource.h"
#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/engine/CameraFormat.h"

namespace quillaro {

// How to make the capture element of a camera: a GStreamer element factory name and the
// properties to set on it, each as the text form of its value ({"v4l2src", {{"device", node}}}).
struct CaptureSourceSpec {
    std::string element;
    std::vector<std::pair<std::string, std::string>> properties;

    bool operator==(const CaptureSourceSpec&) const = default;
};

// One camera connected now: what the catalog lists of it, the formats it offers and its source.
struct CameraDevice {
    CameraSource source;
    std::vector<CameraFormat> formats;
    CaptureSourceSpec capture;
};

// The platform's camera layer: the cameras connected now, whether they may be used, and word when
// one comes or goes. The real one watches video devices; tests give their own sources.
class CameraSystem {
public:
    virtual ~CameraSystem() = default;
    // In discovery order.
    virtual std::vector<CameraDevice> devices() = 0;
    virtual MicrophoneAccess access() = 0;
    // Called on any thread when a camera is connected or disconnected; replaces the last one.
    virtual void watch(std::function<void()> changed) = 0;
};

}  // namespace quillaro
