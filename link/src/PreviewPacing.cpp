/*
 * Caps the preview's frame rate by heat: a camera at 60 gives 30 while nominal or fair, 15 when
 * serious and no preview at all when critical.
 */
#include "quillaro/link/PreviewPacing.h"

#include <algorithm>

namespace quillaro {

namespace PreviewPacing {

std::optional<int> frameRate(int cameraRate, DeviceStatus::Thermal thermal) {
    switch (thermal) {
        case DeviceStatus::Thermal::nominal:
        case DeviceStatus::Thermal::fair: return std::min(cameraRate, 30);
        case DeviceStatus::Thermal::serious: return std::min(cameraRate, 15);
        case DeviceStatus::Thermal::critical: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace PreviewPacing

}  // namespace quillaro
