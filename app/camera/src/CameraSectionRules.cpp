/*
 * Decides what the camera section's pickers list, which entry is selected, which rows can be used,
 * and what a choice changes. All of it works on values passed in and returned; CameraSection.cpp
 * gathers the facts and applies the results. Computer cameras and phones share one picker, so a
 * phone's ID travels as text behind phonePrefix: sourceEntries and sourceValue write that form and
 * choose reads it back. In each picker an empty value stands for the first, automatic entry.
 */
#include "quillaro/camera/CameraSectionRules.h"

#include "quillaro/camera/CameraTexts.h"

namespace quillaro {

namespace {

// Adds the link's title only for the connected phone, and only when the path is known and isn't
// `other`. An empty `connected` equals no peer's ID, so without a connection each label ends after
// the name and "Quillaro".
std::string phoneLabel(const PairedPeer& peer, const std::optional<Uuid>& connected, std::optional<LinkPath> path) {
    std::string label = peer.name + " · Quillaro";
    if (connected == peer.id && path && *path != LinkPath::other) label += " · " + title(*path);
    return label;
}

}  // namespace

// The default camera comes first, then the computer's cameras, then the paired phones, connected
// or not.
std::vector<SourceEntry> CameraSectionRules::sourceEntries(const std::vector<CameraSource>& cameras,
                                                           const PairedPeers& peers,
                                                           const std::optional<Uuid>& connected,
                                                           std::optional<LinkPath> path) {
    std::vector<SourceEntry> entries{{CameraTexts::defaultCamera, std::nullopt}};
    for (const CameraSource& camera : cameras) {
        entries.push_back({camera.name + (camera.isContinuity ? " (iPhone)" : ""), camera.id});
    }
    for (const PairedPeer& peer : peers.all) {
        entries.push_back({phoneLabel(peer, connected, path), std::string(phonePrefix) + peer.id.text()});
    }
    return entries;
}

// A chosen phone takes precedence over the saved computer camera. The text must be built just as
// in sourceEntries, because the picker finds its selection by comparing the two.
std::optional<std::string> CameraSectionRules::sourceValue(const std::optional<Uuid>& phoneCameraID,
                                                           const std::optional<std::string>& cameraDeviceID) {
    if (phoneCameraID) return std::string(phonePrefix) + phoneCameraID->text();
    return cameraDeviceID;
}

// Works out what a choice changes. From a phone to the default camera, `value` is empty and the
// feed is to start; from one computer camera to another, the feed is running its own source
// already and is told to use the new one. For a phone the feed is stopped.
SourceChange CameraSectionRules::choose(const std::optional<std::string>& value,
                                        const std::optional<Uuid>& phoneCameraID) {
    if (value && value->starts_with(phonePrefix)) {
        // If the text after the prefix is no valid ID, the value falls through and is treated as a
        // computer camera's ID.
        if (auto phone = Uuid::parse(std::string_view(*value).substr(phonePrefix.size()))) {
            return {phone, std::nullopt, SourceChange::FeedCall::stop, std::nullopt};
        }
    }
    const auto call = phoneCameraID ? SourceChange::FeedCall::start : SourceChange::FeedCall::use;
    return {std::nullopt, value, call, value};
}

std::vector<ResolutionEntry> CameraSectionRules::resolutionEntries(const std::vector<CameraResolution>& offered,
                                                                   CameraFraming framing, CameraRotation rotation) {
    // Titles show the size after framing and rotation, while the value kept is the sensor's
    // resolution. The same choice therefore stays valid when its title changes. The first framed
    // entry gives the size named beside "Highest".
    const auto framed = ResolutionChoice::framed(offered, framing, rotation);
    std::vector<ResolutionEntry> entries{
        {framed.empty() ? "Highest" : "Highest (" + framed.front().output.title() + ")", std::nullopt}};
    for (const FramedResolution& row : framed) entries.push_back({row.output.title(), row.sensor});
    return entries;
}

// Finds the entry for the saved resolution under the present framing and rotation. If there is
// none, the saved value is returned unchanged; the picker then selects nothing unless an entry has
// that value.
std::optional<CameraResolution> CameraSectionRules::resolutionSelection(const std::optional<CameraResolution>& stored,
                                                                        const std::vector<CameraResolution>& offered,
                                                                        CameraFraming framing,
                                                                        CameraRotation rotation) {
    if (!stored) return std::nullopt;
    const auto framed = ResolutionChoice::framed(offered, framing, rotation);
    if (auto row = ResolutionChoice::entry(*stored, framed, framing, rotation)) return row->sensor;
    return stored;
}

// The rate in use is named only while the choice is automatic: with nothing stored and 30 in use
// the first entry reads "Auto (30 fps)", but with 60 stored it reads just "Auto".
std::vector<FrameRateEntry> CameraSectionRules::frameRateEntries(const std::vector<std::int64_t>& offered,
                                                                 std::optional<std::int64_t> current,
                                                                 std::optional<std::int64_t> stored) {
    std::vector<FrameRateEntry> entries{
        {!stored && current ? "Auto (" + std::to_string(*current) + " fps)" : "Auto", std::nullopt}};
    for (std::int64_t rate : offered) entries.push_back({std::to_string(rate) + " fps", rate});
    return entries;
}

CameraSectionRows CameraSectionRules::rows(const CameraSectionFacts& f) {
    // A row can be used if what it needs is there and no recording runs. The text depends on
    // recording alone: without frame rates and without a recording, that row is disabled but keeps
    // its ordinary help.
    const auto row = [&](bool available, const char* help, const char* locked) {
        return CameraRowState{available && !f.isRecording, f.isRecording ? locked : help};
    };
    CameraSectionRows rows;
    // The source row has the same help during a recording; it has no separate text for being
    // locked.
    rows.source = {f.hasSources && !f.isRecording, CameraTexts::sourceHelp};
    rows.resolution = row(f.hasResolutions, CameraTexts::resolutionHelp, CameraTexts::resolutionLocked);
    rows.frameRate = row(f.hasFrameRates, CameraTexts::frameRateHelp, CameraTexts::frameRateLocked);
    rows.rotate = row(f.hasActiveResolution, CameraTexts::rotateHelp, CameraTexts::rotateLocked);
    rows.background = row(f.hasActiveResolution, CameraTexts::backgroundHelp, CameraTexts::backgroundLocked);
    rows.cutout = row(f.hasActiveResolution, CameraTexts::cutoutHelp, CameraTexts::cutoutLocked);
    // Replaces the text set just above: the cutout row shows its locked text whenever it is
    // disabled, also when there is no active resolution and nothing is being recorded.
    rows.cutout.help = rows.cutout.enabled ? CameraTexts::cutoutHelp : CameraTexts::cutoutLocked;
    rows.sync = row(f.hasActiveResolution, CameraTexts::syncHelp, CameraTexts::syncHelp);
    // A new framing during a take moves the crop; the movie keeps the picture size it began with.
    rows.framing = {true, ""};
    return rows;
}

// Takes the adjustment by value, so `change` alters a copy and the feed's own stays as it was
// until the caller applies the result. Without a current camera there is no ID to save under, and
// the answer is empty.
std::optional<AdjustmentWrite> CameraSectionRules::adjustmentWrite(const std::optional<std::string>& currentID,
                                                                   CameraAdjustment current,
                                                                   const std::function<void(CameraAdjustment&)>& change) {
    if (!currentID) return std::nullopt;
    change(current);
    return AdjustmentWrite{*currentID, current};
}

}  // namespace quillaro
