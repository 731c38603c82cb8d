#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/Geometry.h"
#include "quillaro/core/RecordingMode.h"
#include "quillaro/display/TakePhase.h"

namespace quillaro {

// Where the camera pane runs: beside the script, or alone in the camera window.
enum class CameraHost { editor, window };

// One button of the pane's header.
struct CameraHeaderButton {
    enum class Action { togglePreview, detach, dock, close };
    std::string symbol;
    std::string help;
    Action action;
    bool operator==(const CameraHeaderButton&) const = default;
};

// What the stage block shows.
enum class CameraStageKind { previewHidden, computerCamera, phone };

// A call the pane makes on the camera feed as it comes on screen.
struct FeedFrameCall {
    CameraFraming framing;
    FrameOffset offset;
    bool operator==(const FeedFrameCall&) const = default;
};
struct FeedStartIfPermittedCall {
    std::optional<std::string> deviceID;
    bool operator==(const FeedStartIfPermittedCall&) const = default;
};
using PaneFeedCall = std::variant<FeedFrameCall, FeedStartIfPermittedCall>;

namespace CameraPaneRules {

// The header's buttons, left to right: the preview button only while the take runs, then the
// host's window buttons and its close button.
std::vector<CameraHeaderButton> headerButtons(CameraHost host, const TakePhase& phase, bool previewHidden);

// A hidden preview hides either camera; otherwise the chosen phone or the computer's camera.
CameraStageKind stage(bool previewHidden, bool phoneChosen);

// On coming on screen: frame the feed, then open the computer's camera unless a phone is chosen.
std::vector<PaneFeedCall> appearanceCalls(CameraFraming framing, FrameOffset offset, bool phoneChosen,
                                          const std::optional<std::string>& deviceID);

// The line over the settings while takes leave the camera out; nothing while they use it.
std::optional<std::string> noCameraCaption(RecordingMode effective);

// Guides show when switched on, except while the take prepares or counts down.
bool guidesVisible(bool guidesOn, const TakePhase& phase);

// The phone picture's size as the guides lay it out: sideways after a quarter turn of the preview
// (90, 270, -90, -270 degrees), as shot otherwise.
Size phonePicture(const CameraResolution& resolution, int rotationDegrees);

// The largest rectangle of the picture's shape inside the container, centred: where the guides
// lie over the phone picture. Empty for an empty picture.
Rect aspectFit(Size picture, Size container);

// The stage's width to height.
inline constexpr double stageAspect = 97.0 / 75.0;

}  // namespace CameraPaneRules

}  // namespace quillaro
