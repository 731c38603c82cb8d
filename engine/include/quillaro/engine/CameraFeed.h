#pragma once

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/CameraAdjustment.h"
#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/CameraRotation.h"
#include "quillaro/core/CameraSource.h"
#include "quillaro/core/Geometry.h"
#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/engine/CameraCatalog.h"
#include "quillaro/engine/CameraCompositing.h"
#include "quillaro/engine/FrameForwarder.h"
#include "quillaro/engine/PersonSegmenter.h"
#include "quillaro/engine/RecorderCamera.h"

namespace quillaro {

class CapturePipeline;

// The one store of the computer's camera, on the main thread: lists the cameras, opens one into
// the capture pipeline at the format the preferences pick, turns and frames its picture, keeps an
// adjustment per camera, and fans the frames out (on the capture thread) to the preview, the
// composited preview and, while a take records, the recorder's sink. Every signal fires only when
// its value really changed.
class CameraFeed : public QObject, public RecorderCamera {
    Q_OBJECT

public:
    inline static const std::string noCamera = "No camera found.";

    // The composited preview finds the person with the converted models unless given a segmenter.
    explicit CameraFeed(std::shared_ptr<CameraSystem> system, std::unique_ptr<PersonSegmenter> segmenter = nullptr,
                        QObject* parent = nullptr);
    ~CameraFeed() override;

    const std::vector<CameraSource>& cameras() const { return cameras_; }
    MicrophoneAccess access() const { return access_; }
    const std::optional<std::string>& failure() const { return failure_; }
    // The pipeline was started by the feed, is delivering, and was not stopped since.
    bool isRunning() const override { return isRunning_; }
    CameraFraming framing() const override { return framing_; }
    FrameOffset offset() const override { return offset_; }
    const std::vector<CameraResolution>& resolutions() const { return resolutions_; }
    // The open camera's format, before turning.
    const std::optional<CameraResolution>& resolution() const { return resolution_; }
    const std::optional<CameraResolution>& preferredResolution() const { return preferredResolution_; }
    const std::vector<std::int64_t>& frameRates() const { return frameRates_; }
    std::optional<std::int64_t> frameRate() const override { return frameRate_; }
    std::optional<std::int64_t> preferredFrameRate() const { return preferredFrameRate_; }
    // The turn the frames really carry.
    CameraRotation rotation() const { return rotation_; }
    const CameraAdjustment& adjustment() const override { return adjustment_; }
    const std::optional<std::string>& currentID() const { return currentID_; }
    // The person finding and compositing, from the compositing module, which is opened on the first
    // call; throws CompositingMissing when it can't be.
    CameraCompositing& composited();
    // What the views show in place of the plain preview while the background is replaced.
    CompositedPreviewLayer* backgroundLayer();

    // The picture's size after turning; nothing while no camera is open.
    std::optional<Size> dimensions() const override;
    // The framing crop in picture pixels; nothing while no camera is open.
    std::optional<Rect> crop() const;

    void refreshCameras();
    // Opens a camera only when access is granted; never sets a failure.
    void startIfPermitted(const std::optional<std::string>& deviceID);
    // Opens the camera the identifier picks (re-opening it while running), or sets the failure.
    void start(const std::optional<std::string>& deviceID);
    // Switches to the camera the identifier picks, when it is not the open one.
    void use(const std::optional<std::string>& deviceID);
    void stop();
    void prefer(const std::optional<CameraResolution>& resolution);
    void preferFrameRate(std::optional<std::int64_t> rate);
    void frame(CameraFraming framing, FrameOffset offset);
    // Replaces the remembered adjustments; the open camera keeps its own until reopened.
    void remember(const std::map<std::string, CameraAdjustment>& adjustments);
    // Remembers the adjustment for the open camera and applies it; nothing without one.
    void adjust(const CameraAdjustment& adjustment);
    // Installs the recorder's sink, or removes it with an empty one.
    void sendFrames(FrameSink sink) override;
    // Every frame, for the plain preview, on the capture thread; must not block.
    void sendPreview(std::function<void(const CameraFrame&)> preview);

signals:
    void camerasChanged();
    void accessChanged();
    void failureChanged();
    void isRunningChanged();
    void framingChanged();
    void offsetChanged();
    void resolutionsChanged();
    void resolutionChanged();
    void preferredResolutionChanged();
    void frameRatesChanged();
    void frameRateChanged();
    void preferredFrameRateChanged();
    void rotationChanged();
    void adjustmentChanged();
    // Every remembering of an adjustment, also of an unchanged one.
    void adjustmentsChanged();

private:
    struct Shared;

    void openCamera(const std::optional<std::string>& deviceID);
    void open(const CameraDevice& device);
    bool applyFormat();
    void applyAdjustment(const std::string& cameraID);
    void updateBackground();
    void updateCrop();
    void restartCapture();
    // Clears what describes the open camera, as a stop does.
    void clearOpenCamera();
    // The running capture ended by itself, or its camera went away: stop claiming to run.
    void captureFailed(const std::string& text);
    void captureEnded(std::uint64_t generation, bool couldNotOpen);
    void camerasChangedOutside();
    void setFailure(std::optional<std::string> text);
    void setRunning(bool running);
    void setCameras(std::vector<CameraSource> cameras);
    void setAccess(MicrophoneAccess access);

    std::shared_ptr<CameraSystem> system_;
    CameraCatalog catalog_;
    std::vector<CameraSource> cameras_;
    MicrophoneAccess access_;
    std::optional<std::string> failure_;
    bool isRunning_ = false;
    CameraFraming framing_ = CameraFraming::landscape;
    FrameOffset offset_;
    std::vector<CameraResolution> resolutions_;
    std::optional<CameraResolution> resolution_;
    std::optional<CameraResolution> preferredResolution_;
    std::vector<std::int64_t> frameRates_;
    std::optional<std::int64_t> frameRate_;
    std::optional<std::int64_t> preferredFrameRate_;
    CameraRotation rotation_ = CameraRotation::none;
    CameraAdjustment adjustment_;
    std::map<std::string, CameraAdjustment> adjustments_;
    std::optional<std::string> currentID_;
    std::optional<CameraDevice> device_;
    std::optional<CameraFormat> activeFormat_;
    std::optional<Fraction> activeRate_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<PersonSegmenter> segmenter_;  // until the compositing is made
    std::shared_ptr<CameraCompositing> composited_;
    std::shared_ptr<Shared> shared_;  // what the capture thread reaches
    std::unique_ptr<CapturePipeline> pipeline_;
};

}  // namespace quillaro
