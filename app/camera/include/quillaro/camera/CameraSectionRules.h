#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/CameraAdjustment.h"
#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/CameraRotation.h"
#include "quillaro/core/CameraSource.h"
#include "quillaro/link/LinkPath.h"
#include "quillaro/link/PairedPeers.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// One entry of a picker of the camera section: its text and the value it chooses.
template <class Value>
struct PickerEntry {
    std::string label;
    Value value;
    bool operator==(const PickerEntry&) const = default;
};
using SourceEntry = PickerEntry<std::optional<std::string>>;
using ResolutionEntry = PickerEntry<std::optional<CameraResolution>>;
using FrameRateEntry = PickerEntry<std::optional<std::int64_t>>;

// What choosing a source writes and the one call it makes on the camera feed.
struct SourceChange {
    enum class FeedCall { stop, use, start };
    std::optional<Uuid> phoneCameraID;
    // Written only when a computer camera (or the default) is chosen.
    std::optional<std::optional<std::string>> cameraDeviceID;
    FeedCall call = FeedCall::use;
    std::optional<std::string> deviceID;  // of use and start
    bool operator==(const SourceChange&) const = default;
};

// Whether a row may be changed now, and its help.
struct CameraRowState {
    bool enabled = true;
    std::string help;
    bool operator==(const CameraRowState&) const = default;
};

// What the rows' states depend on.
struct CameraSectionFacts {
    bool hasSources = false;  // a camera is listed or a phone paired
    bool hasResolutions = false;
    bool hasFrameRates = false;
    bool hasActiveResolution = false;
    bool isRecording = false;
};

struct CameraSectionRows {
    CameraRowState source, resolution, frameRate, rotate, background, cutout, sync, framing;
};

// An adjustment to store under the open camera and apply to it.
struct AdjustmentWrite {
    std::string camera;
    CameraAdjustment adjustment;
    bool operator==(const AdjustmentWrite&) const = default;
};

namespace CameraSectionRules {

inline constexpr std::string_view phonePrefix = "quillaro-iphone:";

// "Default camera", the computer's cameras in the feed's order, then the paired phones.
std::vector<SourceEntry> sourceEntries(const std::vector<CameraSource>& cameras, const PairedPeers& peers,
                                       const std::optional<Uuid>& connected, std::optional<LinkPath> path);
// The chosen phone, else the chosen computer camera (none: the default one).
std::optional<std::string> sourceValue(const std::optional<Uuid>& phoneCameraID,
                                       const std::optional<std::string>& cameraDeviceID);
SourceChange choose(const std::optional<std::string>& value, const std::optional<Uuid>& phoneCameraID);

// "Highest" (with the largest framed output in brackets when there is one), then each framed row.
std::vector<ResolutionEntry> resolutionEntries(const std::vector<CameraResolution>& offered, CameraFraming framing,
                                               CameraRotation rotation);
// The entry value a stored preference shows as selected.
std::optional<CameraResolution> resolutionSelection(const std::optional<CameraResolution>& stored,
                                                    const std::vector<CameraResolution>& offered,
                                                    CameraFraming framing, CameraRotation rotation);
// "Auto" (with the running rate while automatic), then each offered rate.
std::vector<FrameRateEntry> frameRateEntries(const std::vector<std::int64_t>& offered,
                                             std::optional<std::int64_t> current,
                                             std::optional<std::int64_t> stored);

CameraSectionRows rows(const CameraSectionFacts& facts);

// The open camera's adjustment with one change; nothing without an open camera.
std::optional<AdjustmentWrite> adjustmentWrite(const std::optional<std::string>& currentID,
                                               CameraAdjustment current,
                                               const std::function<void(CameraAdjustment&)>& change);

}  // namespace CameraSectionRules

}  // namespace quillaro
