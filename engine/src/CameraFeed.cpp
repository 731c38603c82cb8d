/*
 * Keeps one camera open and passes its frames to a preview and, through the forwarder, to a sink.
 * Opening picks a device, chooses a format from the preferences, starts the pipeline, and then
 * applies the camera's remembered adjustment and the crop. Frames are handled on the capture
 * thread through Shared, while ended captures and device changes are queued to the main thread.
 * Each signal tells of a changed field, and a capture that fails goes through clearOpenCamera() so
 * the fields stop describing it.
 */
#include "quillaro/engine/CameraFeed.h"

#include <mutex>

#include "CapturePipeline.h"
#include "quillaro/engine/CameraError.h"
#include "quillaro/engine/CameraFormatChoice.h"
#include "quillaro/engine/CameraPermission.h"
#include "quillaro/engine/CompositingModule.h"

namespace quillaro {

// What the capture and device-monitor threads reach: the forwarder, the plain preview and a way
// back to the feed on the main thread while the feed exists.
struct CameraFeed::Shared {
    FrameForwarder forwarder;
    std::mutex lock;
    std::function<void(const CameraFrame&)> preview;
    CameraFeed* feed = nullptr;

    template <class F>
    void post(F&& f) {
        // The lock is held while queueing, so the destructor can't clear feed between the test and
        // the call.
        std::lock_guard guard(lock);
        if (feed) QMetaObject::invokeMethod(feed, std::forward<F>(f), Qt::QueuedConnection);
    }
};

namespace {

template <class T>
bool assign(T& field, T value) {
    // Tells whether the value changed, so callers emit their signal only then and a slot that sets
    // the same value again starts no loop.
    if (field == value) return false;
    field = std::move(value);
    return true;
}

const std::string& couldNotOpen() {
    static const std::string text = CameraOpenError().userMessage();
    return text;
}

}  // namespace

CameraFeed::CameraFeed(std::shared_ptr<CameraSystem> system, std::unique_ptr<PersonSegmenter> segmenter,
                       QObject* parent)
    : QObject(parent),
      system_(std::move(system)),
      catalog_(system_),
      access_(CameraPermission::current(*system_)),
      segmenter_(std::move(segmenter)),
      shared_(std::make_shared<Shared>()) {
    shared_->feed = this;
    // The callbacks hold Shared weakly, so a late frame or notice finds nothing to lock once the
    // feed and its Shared are gone.
    std::weak_ptr<Shared> weak = shared_;
    CapturePipeline::Callbacks callbacks;
    callbacks.frame = [weak](std::uint64_t, const CameraFrame& frame) {
        auto shared = weak.lock();
        if (!shared) return;
        std::function<void(const CameraFrame&)> preview;
        {
            std::lock_guard guard(shared->lock);
            // Copied under the lock and called outside it, so a slow preview doesn't block
            // sendPreview(), and a preview may call it itself.
            preview = shared->preview;
        }
        if (preview) preview(frame);
        shared->forwarder.forward(frame);
    };
    callbacks.ended = [weak](std::uint64_t generation, CaptureEnd end) {
        if (auto shared = weak.lock()) {
            CameraFeed* feed = shared->feed;
            shared->post([feed, generation, end] { feed->captureEnded(generation, end == CaptureEnd::couldNotOpen); });
        }
    };
    pipeline_ = std::make_unique<CapturePipeline>(std::move(callbacks));
    system_->watch([weak] {
        if (auto shared = weak.lock()) {
            CameraFeed* feed = shared->feed;
            shared->post([feed] { feed->camerasChangedOutside(); });
        }
    });
}

CameraFeed::~CameraFeed() {
    // Notices are cut off first, then the way back to the feed, and the pipeline goes last, while
    // the members its callbacks use still exist.
    system_->watch({});
    {
        std::lock_guard guard(shared_->lock);
        shared_->feed = nullptr;
    }
    pipeline_.reset();
}

std::optional<Size> CameraFeed::dimensions() const {
    if (!resolution_) return std::nullopt;
    // The size after rotation, since framing and crop are worked out on the picture as it is
    // shown.
    const CameraResolution turned = applied(rotation_, *resolution_);
    return Size{double(turned.width), double(turned.height)};
}

CameraCompositing& CameraFeed::composited() {
    // Made on first need and once only, because the segmenter is given away here. Throws
    // CompositingMissing when the module can't be loaded.
    if (!composited_) composited_ = CompositingModule::opened().compositing(std::move(segmenter_));
    return *composited_;
}

CompositedPreviewLayer* CameraFeed::backgroundLayer() {
    if (!adjustment_.background.needsCutout()) return nullptr;
    try {
        return &composited().layer();
    } catch (const CompositingMissing&) {
        // The feed's failure says why, once the background is applied.
        return nullptr;
    }
}

std::optional<Rect> CameraFeed::crop() const {
    const auto size = dimensions();
    if (!size) return std::nullopt;
    return FrameSize::rect(*size, framing_, offset_);
}

void CameraFeed::setCameras(std::vector<CameraSource> cameras) {
    if (assign(cameras_, std::move(cameras))) emit camerasChanged();
}

void CameraFeed::setAccess(MicrophoneAccess access) {
    if (assign(access_, access)) emit accessChanged();
}

void CameraFeed::setFailure(std::optional<std::string> text) {
    if (assign(failure_, std::move(text))) emit failureChanged();
}

void CameraFeed::setRunning(bool running) {
    if (assign(isRunning_, running)) emit isRunningChanged();
}

void CameraFeed::refreshCameras() { setCameras(catalog_.available()); }

void CameraFeed::openCamera(const std::optional<std::string>& deviceID) {
    refreshCameras();
    const auto picked = DeviceSelection::preferred(cameras_, deviceID);
    // The device is looked up in a second listing, so a camera that vanished after
    // refreshCameras() also ends in noCamera.
    const auto device = picked ? catalog_.device(picked->id) : std::nullopt;
    if (!device) {
        setFailure(noCamera);
        return;
    }
    open(*device);
}

void CameraFeed::open(const CameraDevice& device) {
    // Set first, because applyFormat() chooses among this device's formats.
    device_ = device;
    applyFormat();
    const auto remembered = adjustments_.find(device.source.id);
    const CameraRotation turn = remembered == adjustments_.end() ? CameraRotation::none : remembered->second.rotation;
    try {
        // The rotation goes in at the start, as applyAdjustment() runs only after the capture has
        // begun. The returned generation lets captureEnded() tell this run from earlier ones.
        generation_ = pipeline_->start({device.capture, activeFormat_, activeRate_, turn});
    } catch (const Error& error) {
        // Nothing runs now: the feed must not go on claiming a camera.
        captureFailed(error.userMessage());
        return;
    }
    // Before the adjustment, which says when the compositing module can't be loaded.
    setFailure(std::nullopt);
    applyAdjustment(device.source.id);
    currentID_ = device.source.id;
    updateCrop();
    setRunning(true);
}

// Works out format and frame rate from the device and both preferences. It only updates fields: a
// running capture keeps its old format until restartCapture() passes the new one on.
bool CameraFeed::applyFormat() {
    const auto chosen = CameraFormatChoice::choose(device_ ? device_->formats : std::vector<CameraFormat>{},
                                                   preferredResolution_, preferredFrameRate_);
    activeFormat_ = chosen.format ? std::optional(device_->formats[*chosen.format]) : std::nullopt;
    activeRate_ = chosen.frameInterval;
    if (assign(resolutions_, chosen.resolutions)) emit resolutionsChanged();
    if (assign(resolution_, chosen.resolution)) emit resolutionChanged();
    if (assign(frameRates_, chosen.frameRates)) emit frameRatesChanged();
    if (assign(frameRate_, chosen.frameRate)) emit frameRateChanged();
    return bool(activeFormat_);
}

// A camera with no remembered adjustment gets the default one, so nothing carries over from the
// camera before.
void CameraFeed::applyAdjustment(const std::string& cameraID) {
    const auto remembered = adjustments_.find(cameraID);
    if (assign(adjustment_, remembered == adjustments_.end() ? CameraAdjustment{} : remembered->second)) {
        emit adjustmentChanged();
    }
    updateBackground();
    pipeline_->setRotation(adjustment_.rotation);
    if (assign(rotation_, adjustment_.rotation)) emit rotationChanged();
}

void CameraFeed::updateBackground() {
    // The compositing module is opened once a person is first to be found.
    if (!composited_ && !adjustment_.findsPerson()) return;
    try {
        composited();
    } catch (const CompositingMissing& missing) {
        // The camera keeps running without the effect; only the failure text tells of it.
        // composited_ stays empty, so the next adjustment tries again.
        setFailure(missing.userMessage());
        return;
    }
    composited_->show(adjustment_.background, adjustment_.savesCutout);
    if (!adjustment_.background.needsCutout()) composited_->clear();
    if (adjustment_.findsPerson()) {
        // Held weakly, so the forwarder doesn't keep the compositor alive; once it is gone, frames
        // get an empty result.
        std::weak_ptr<CameraCompositing> preview = composited_;
        shared_->forwarder.setCutout([preview](const CameraFrame& frame, bool recording) {
            auto p = preview.lock();
            return p ? p->process(frame, recording) : CameraCompositing::Frames{};
        });
    } else {
        shared_->forwarder.setCutout({});
    }
}

void CameraFeed::updateCrop() {
    const auto size = dimensions();
    if (!size || size->width <= 0 || size->height <= 0) {
        shared_->forwarder.setCrop(std::nullopt);
        return;
    }
    const Rect r = FrameSize::rect(*size, framing_, offset_);
    // The crop is given as fractions of the frame: a 1080x1080 square at x 420 in 1920x1080
    // becomes 0.21875, 0, 0.5625, 1. Sizes of zero were turned away above, so nothing divides by
    // zero.
    shared_->forwarder.setCrop(Rect(r.minX() / size->width, r.minY() / size->height, r.width() / size->width,
                                    r.height() / size->height));
}

// Does nothing unless a camera is running. The new generation makes a late end of the old capture
// count for nothing.
void CameraFeed::restartCapture() {
    if (!device_ || !isRunning_) return;
    try {
        generation_ = pipeline_->start({device_->capture, activeFormat_, activeRate_, adjustment_.rotation});
    } catch (const Error& error) {
        captureFailed(error.userMessage());
    }
}

// Uses the access as it stands without asking, and sets no failure text when it is missing;
// start() does both.
void CameraFeed::startIfPermitted(const std::optional<std::string>& deviceID) {
    setAccess(CameraPermission::current(*system_));
    if (access_ == MicrophoneAccess::authorized) openCamera(deviceID);
}

void CameraFeed::start(const std::optional<std::string>& deviceID) {
    setAccess(CameraPermission::request(*system_));
    if (access_ == MicrophoneAccess::authorized) {
        openCamera(deviceID);
    } else {
        setFailure(summary(access_, CaptureKind::camera));
    }
}

// Leaves a running capture alone when the choice falls on the camera already open. With none open
// currentID_ is empty, so this opens one.
void CameraFeed::use(const std::optional<std::string>& deviceID) {
    if (access_ != MicrophoneAccess::authorized) return;
    refreshCameras();
    const auto picked = DeviceSelection::preferred(cameras_, deviceID);
    if (!picked || picked->id == currentID_) return;
    if (auto device = catalog_.device(picked->id)) open(*device);
}

// Returns the feed to having no camera. Preferences, framing and remembered adjustments stay for
// the next one, and failure_ is left to the caller.
void CameraFeed::clearOpenCamera() {
    pipeline_->stop();
    setRunning(false);
    currentID_.reset();
    device_.reset();
    activeFormat_.reset();
    activeRate_.reset();
    if (assign(resolution_, std::optional<CameraResolution>{})) emit resolutionChanged();
    if (assign(resolutions_, std::vector<CameraResolution>{})) emit resolutionsChanged();
    if (assign(frameRates_, std::vector<std::int64_t>{})) emit frameRatesChanged();
    if (assign(frameRate_, std::optional<std::int64_t>{})) emit frameRateChanged();
    if (assign(rotation_, CameraRotation::none)) emit rotationChanged();
    if (assign(adjustment_, CameraAdjustment{})) emit adjustmentChanged();
    shared_->forwarder.setCrop(std::nullopt);
    // Must follow the reset of adjustment_, which it reads to decide whether the forwarder still
    // needs a cutout.
    updateBackground();
}

void CameraFeed::stop() {
    if (!isRunning_) return;
    clearOpenCamera();
}

void CameraFeed::captureFailed(const std::string& text) {
    clearOpenCamera();
    // Set after the clearing, so this text stands over one updateBackground() might set.
    setFailure(text);
}

void CameraFeed::captureEnded(std::uint64_t generation, bool openFailure) {
    // The notice was queued, so the capture may have been replaced or stopped since; then it must
    // not close the current one.
    if (generation != generation_ || !isRunning_) return;
    refreshCameras();
    const bool listed = currentID_ && std::any_of(cameras_.begin(), cameras_.end(),
                                                  [&](const CameraSource& c) { return c.id == *currentID_; });
    // A camera still listed, or one that never opened, is reported as not opening; one that has
    // left the list counts as gone.
    captureFailed(listed || openFailure ? couldNotOpen() : noCamera);
}

// A new camera only lengthens the list and is not switched to; the running one is closed if it has
// left the list.
void CameraFeed::camerasChangedOutside() {
    refreshCameras();
    if (!isRunning_ || !currentID_) return;
    const bool listed =
        std::any_of(cameras_.begin(), cameras_.end(), [&](const CameraSource& c) { return c.id == *currentID_; });
    if (!listed) captureFailed(noCamera);
}

void CameraFeed::prefer(const std::optional<CameraResolution>& resolution) {
    if (!assign(preferredResolution_, resolution)) return;
    emit preferredResolutionChanged();
    if (!device_) return;
    applyFormat();
    // If the restart fails, device and resolution are cleared, and updateCrop() then removes the
    // crop.
    restartCapture();
    updateCrop();
}

void CameraFeed::preferFrameRate(std::optional<std::int64_t> rate) {
    if (!assign(preferredFrameRate_, rate)) return;
    emit preferredFrameRateChanged();
    if (!device_) return;
    applyFormat();
    restartCapture();
}

void CameraFeed::frame(CameraFraming framing, FrameOffset offset) {
    // Both are assigned before the test, since joining them in one condition with || would skip
    // the offset whenever the framing changed.
    const bool framingChanged_ = assign(framing_, framing);
    const bool offsetChanged_ = assign(offset_, offset);
    if (!framingChanged_ && !offsetChanged_) return;
    if (framingChanged_) emit framingChanged();
    if (offsetChanged_) emit offsetChanged();
    updateCrop();
}

// Replaces the whole map but leaves the open camera as it is; its entry is read at the next open()
// or adjust().
void CameraFeed::remember(const std::map<std::string, CameraAdjustment>& adjustments) {
    adjustments_ = adjustments;
    emit adjustmentsChanged();
}

void CameraFeed::adjust(const CameraAdjustment& adjustment) {
    if (!currentID_) return;
    // Stored before applyAdjustment(), which reads the map. The crop follows because a rotation
    // can change the frame's sides.
    adjustments_[*currentID_] = adjustment;
    emit adjustmentsChanged();
    applyAdjustment(*currentID_);
    updateCrop();
}

void CameraFeed::sendFrames(FrameSink sink) { shared_->forwarder.setSink(std::move(sink)); }

void CameraFeed::sendPreview(std::function<void(const CameraFrame&)> preview) {
    // The capture thread reads preview under this lock. A frame already on its way may still reach
    // the old preview after this returns.
    std::lock_guard guard(shared_->lock);
    shared_->preview = std::move(preview);
}

}  // namespace quillaro
