#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/camera/BackgroundControl.h"
#include "quillaro/camera/CameraSectionRules.h"
#include "quillaro/camera/PhoneStageViews.h"

class QComboBox;
class QSpinBox;

namespace quillaro {

class CameraFeed;
class CuelineSettings;
class CutoutRow;
class FramingControl;
class KitSwitch;
class PaneRow;
class SmallButton;

// Makes the change of source: the settings first, then the one call on the feed; the camera
// start after leaving a phone is queued, not waited for.
void chooseCameraSource(const std::optional<std::string>& value, CuelineSettings& settings, CameraFeed& feed);
// Stores the open camera's adjustment with one change under its identifier and applies it to the
// feed; nothing without an open camera.
void adjustOpenCamera(CameraFeed& feed, CuelineSettings& settings, const std::function<void(CameraAdjustment&)>& change);

// The framing switch with, while the frame is off centre, the button that centres it. Locked
// while a take records: a take's picture size is fixed when it starts.
class FrameRow : public QWidget {
    Q_OBJECT
public:
    FrameRow(CuelineSettings& settings, Recorder& recorder, QWidget* parent = nullptr);
    FramingControl* framing() const { return framing_; }
    SmallButton* centreButton() const { return centre_; }

private:
    void refresh();

    CuelineSettings& settings_;
    Recorder& recorder_;
    FramingControl* framing_;
    SmallButton* centre_;
};

// The camera settings of the camera pane: where the picture comes from, and for the computer's
// camera how it is shot and what is done to it live, per camera; for a phone, the phone side's
// own rows. Every entry and value is read again from the feed, the settings and the phone link
// on each change; controls that change how a take is shot are locked while it records.
class CameraSection : public QWidget {
    Q_OBJECT
public:
    CameraSection(CameraFeed& feed, CuelineSettings& settings, Recorder& recorder, PhoneSide phone,
                  BackgroundChoosers choosers, QWidget* parent = nullptr);

    QComboBox* sourcePicker() const { return source_; }
    QComboBox* resolutionPicker() const { return resolution_; }
    QComboBox* frameRatePicker() const { return frameRate_; }
    QComboBox* rotationPicker() const { return rotation_; }
    BackgroundControl* background() const { return background_; }
    CutoutRow* cutout() const { return cutout_; }
    QSpinBox* delay() const { return delay_; }
    KitSwitch* guides() const { return guides_; }
    KitSwitch* mirror() const { return mirror_; }
    FrameRow* frameRow() const { return frame_; }
    // The rows of the computer's camera and of the phone; one of the two shows.
    QWidget* computerRows() const { return computer_; }
    QWidget* phoneRows() const { return phoneRows_; }
    const std::vector<SourceEntry>& sourceEntries() const { return sources_; }
    const std::vector<ResolutionEntry>& resolutionEntries() const { return resolutions_; }
    const std::vector<FrameRateEntry>& frameRateEntries() const { return frameRates_; }

private:
    void refresh();
    void refreshSources();

    CameraFeed& feed_;
    CuelineSettings& settings_;
    Recorder& recorder_;
    PhoneSide phone_;
    std::vector<SourceEntry> sources_;
    std::vector<ResolutionEntry> resolutions_;
    std::vector<FrameRateEntry> frameRates_;
    QComboBox* source_;
    PaneRow* sourceRow_;
    QWidget* computer_;
    QWidget* phoneRows_ = nullptr;
    FrameRow* frame_;
    FrameRow* phoneFrame_ = nullptr;
    QComboBox* resolution_;
    QComboBox* frameRate_;
    QComboBox* rotation_;
    PaneRow* resolutionRow_;
    PaneRow* frameRateRow_;
    PaneRow* rotationRow_;
    PaneRow* backgroundRow_;
    PaneRow* syncRow_;
    BackgroundControl* background_;
    CutoutRow* cutout_;
    QSpinBox* delay_;
    KitSwitch* guides_;
    KitSwitch* mirror_;
};

}  // namespace quillaro
