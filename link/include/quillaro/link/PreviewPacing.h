#pragma once

#include <optional>

#include "quillaro/link/DeviceStatus.h"

namespace quillaro {

// The phone's preview frame rate for its camera's rate and how hot it runs.
namespace PreviewPacing {

// At most 30 frames per second, 15 when the phone is seriously hot, and no preview at all
// when it is critically hot.
std::optional<int> frameRate(int cameraRate, DeviceStatus::Thermal thermal);

}  // namespace PreviewPacing

}  // namespace quillaro
