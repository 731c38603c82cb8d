#pragma once

#include <optional>
#include <string>

#include "quillaro/core/FramePreviewLayout.h"
#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/core/RecordingMode.h"

namespace quillaro {

// What the stage shows in place of the picture when the camera can't be shown.
struct CameraUnavailableState {
    std::string text;
    // "Turn on the camera" while access is undecided; nothing otherwise, since nothing on this
    // desktop grants one program a camera.
    bool offersTurnOn = false;
    bool operator==(const CameraUnavailableState&) const = default;
};

namespace CameraStageRules {

bool showsPicture(MicrophoneAccess access, const std::optional<std::string>& failure);
// Nothing while the picture shows.
std::optional<CameraUnavailableState> unavailable(MicrophoneAccess access, const std::optional<std::string>& failure);
// The picture can slide under the frame: there is room, no take records, and the camera shows.
bool canDrag(const FramePreviewLayout& layout, bool recording, MicrophoneAccess access,
             const std::optional<std::string>& failure);
std::string tooltip(bool canDrag);
bool showsRecordingBadge(bool recording, RecordingMode effective);

// A drag starts once the pointer has moved this far, in points.
inline constexpr double dragStart = 2;
// Outside the frame while the picture is dragged, and at rest.
inline constexpr double revealingShade = 0.55;

}  // namespace CameraStageRules

}  // namespace quillaro
