/*
 * Holds the camera pane's decisions as functions of their arguments, with no widgets and no stored
 * state. CameraPane asks them for its header buttons, kind of stage, caption and first calls to
 * the feed, and carries out the answers itself. The rest work out when guides show and how a
 * picture is turned and fitted into its space.
 */
#include "quillaro/camera/CameraPaneRules.h"

#include <algorithm>

#include "quillaro/camera/CameraTexts.h"

namespace quillaro {

// The order of the list is the order in the header, and CameraPane relies on the preview button
// coming first during a running take. In the editor with the preview showing, that gives hide,
// detach, close; before the take runs, just detach, close.
std::vector<CameraHeaderButton> CameraPaneRules::headerButtons(CameraHost host, const TakePhase& phase,
                                                              bool previewHidden) {
    using Action = CameraHeaderButton::Action;
    std::vector<CameraHeaderButton> buttons;
    if (std::holds_alternative<take_phase::Running>(phase)) {
        buttons.push_back(previewHidden ? CameraHeaderButton{"video", CameraTexts::showPreview, Action::togglePreview}
                                        : CameraHeaderButton{"video.slash", CameraTexts::hidePreview,
                                                             Action::togglePreview});
    }
    if (host == CameraHost::editor) {
        buttons.push_back({"macwindow.on.rectangle", CameraTexts::detach, Action::detach});
    } else {
        buttons.push_back({"arrow.down.right.and.arrow.up.left", CameraTexts::dock, Action::dock});
    }
    buttons.push_back({"xmark", CameraTexts::hideCamera, Action::close});
    return buttons;
}

// A hidden preview wins over the choice of camera.
CameraStageKind CameraPaneRules::stage(bool previewHidden, bool phoneChosen) {
    if (previewHidden) return CameraStageKind::previewHidden;
    return phoneChosen ? CameraStageKind::phone : CameraStageKind::computerCamera;
}

// The framing call comes first and is made for a phone too; only a computer camera adds the start
// call. An empty device ID is passed on as it is.
std::vector<PaneFeedCall> CameraPaneRules::appearanceCalls(CameraFraming framing, FrameOffset offset,
                                                           bool phoneChosen,
                                                           const std::optional<std::string>& deviceID) {
    std::vector<PaneFeedCall> calls{FeedFrameCall{framing, offset}};
    if (!phoneChosen) calls.push_back(FeedStartIfPermittedCall{deviceID});
    return calls;
}

std::optional<std::string> CameraPaneRules::noCameraCaption(RecordingMode effective) {
    if (effective == RecordingMode::cameraAndSound) return std::nullopt;
    return CameraTexts::noCameraCaption(QString::fromStdString(title(effective))).toStdString();
}

bool CameraPaneRules::guidesVisible(bool guidesOn, const TakePhase& phase) {
    return guidesOn && !std::holds_alternative<take_phase::Preparing>(phase) &&
           !std::holds_alternative<take_phase::CountingDown>(phase);
}

// Swaps the sides for a quarter turn either way. For -90 the sum is 270, whose remainder by 180 is
// 90, so 1920 x 1080 becomes 1080 x 1920; for 180 the remainder is 0 and the sides stay.
Size CameraPaneRules::phonePicture(const CameraResolution& resolution, int rotationDegrees) {
    // C++'s % keeps the dividend's sign, as the rule wants.
    const int r = ((rotationDegrees % 360) + 360) % 180;
    const double w = double(resolution.width), h = double(resolution.height);
    return r == 90 ? Size{h, w} : Size{w, h};
}

// Takes the smaller of the two scales, so the whole picture fits, and centres it. A 1920 x 1080
// picture in a 288 x 288 container scales by 0.15 to 288 x 162 and sits 63 from the top. An empty
// picture gives an empty rectangle and avoids a division by zero.
Rect CameraPaneRules::aspectFit(Size picture, Size container) {
    if (picture.width <= 0 || picture.height <= 0) return Rect();
    const double scale = std::min(container.width / picture.width, container.height / picture.height);
    const Size fitted{picture.width * scale, picture.height * scale};
    return Rect((container.width - fitted.width) / 2, (container.height - fitted.height) / 2, fitted.width,
                fitted.height);
}

}  // namespace quillaro
