/*
 * Decides, without touching any widget, whether the stage shows a picture, what it says instead,
 * and whether it can be dragged or carries the recording badge.
 */
#include "quillaro/camera/CameraStageRules.h"

#include "quillaro/camera/CameraTexts.h"

namespace quillaro {

bool CameraStageRules::showsPicture(MicrophoneAccess access, const std::optional<std::string>& failure) {
    return access == MicrophoneAccess::authorized && !failure;
}

// Empty when there is a picture. Otherwise a failure text wins over the access summary, while the
// turn-on offer depends on access alone: an authorized camera that failed shows its failure and no
// button, and an undetermined one gets the button.
std::optional<CameraUnavailableState> CameraStageRules::unavailable(MicrophoneAccess access,
                                                                    const std::optional<std::string>& failure) {
    if (showsPicture(access, failure)) return std::nullopt;
    return CameraUnavailableState{failure ? *failure : summary(access, CaptureKind::camera),
                                  access == MicrophoneAccess::notDetermined};
}

bool CameraStageRules::canDrag(const FramePreviewLayout& layout, bool recording, MicrophoneAccess access,
                               const std::optional<std::string>& failure) {
    return layout.canPan() && !recording && showsPicture(access, failure);
}

std::string CameraStageRules::tooltip(bool canDrag) { return canDrag ? CameraTexts::dragHelp : ""; }

bool CameraStageRules::showsRecordingBadge(bool recording, RecordingMode effective) {
    return recording && effective == RecordingMode::cameraAndSound;
}

}  // namespace quillaro
