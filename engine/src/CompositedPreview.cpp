/*
 * Replaces the background of camera frames for the preview and the recording. process() works on
 * one frame at a time: it copies the settings under the lock, decides what is wanted through
 * plan(), segments the person, smooths the matte and fills pooled buffers for the layer and the
 * caller. The settings may be changed meanwhile through show(), since the lock guards them and is
 * not held during segmentation.
 */
#include "quillaro/engine/CompositedPreview.h"

#include "quillaro/engine/SegmentationNet.h"

namespace quillaro {

CompositedPreview::Plan CompositedPreview::plan(const CameraBackground& background, bool layerReady,
                                                bool recording, bool savingCutout) {
    // The composite is also needed when the layer is busy, as a recording may not lose frames to a
    // slow preview: with a background set, the layer not ready and recording on, shown is false
    // and composite true. The cutout does not depend on the background at all.
    Plan plan;
    bool replaced = background.kind() != CameraBackground::Kind::off;
    plan.shown = replaced && layerReady;
    plan.composite = replaced && (layerReady || recording);
    plan.cutout = recording && savingCutout;
    return plan;
}

CompositedPreview::CompositedPreview(std::unique_ptr<PersonSegmenter> segmenter)
    : segmenter_(segmenter ? std::move(segmenter) : std::make_unique<SegmentationNet>()) {}

void CompositedPreview::show(const CameraBackground& background, bool savingCutout) {
    std::lock_guard guard(lock_);
    savingCutout_ = savingCutout;
    // The cutout setting is already stored by now; only a real change of background may reset the
    // compositor.
    if (background == background_) {
        return;
    }
    background_ = background;
    compositor_.reset();
}

void CompositedPreview::clear() {
    // Flushed before taking the lock, so the layer's lock is never nested in this one. The chosen
    // background stays set.
    layer_.flush();
    std::lock_guard guard(lock_);
    compositor_.reset();
}

CameraBackground CompositedPreview::background() const {
    std::lock_guard guard(lock_);
    return background_;
}

bool CompositedPreview::savingCutout() const {
    std::lock_guard guard(lock_);
    return savingCutout_;
}

std::optional<BgraImage> CompositedPreview::pixelBuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // Pooled buffers all have one size. Dropping them here does not free those still held
    // elsewhere, as the pixels are shared.
    if (width != poolWidth_ || height != poolHeight_) {
        pool_.clear();
        poolWidth_ = width;
        poolHeight_ = height;
    }
    // A buffer nobody else holds any more is free again.
    for (BgraImage& buffer : pool_) {
        // A count of 1 means only the pool holds the pixels. The copy returned raises it to 2, so
        // the buffer stays taken until the layer and any camera frame made from it let go.
        if (buffer.pixels.use_count() == 1) {
            return buffer;
        }
    }
    // With every buffer in use the caller goes without a picture for this frame, which bounds the
    // memory used.
    if (pool_.size() >= poolCapacity) {
        return std::nullopt;
    }
    pool_.push_back(BgraImage::make(width, height));
    return pool_.back();
}

CompositedPreview::Frames CompositedPreview::process(const CameraFrame& frame, bool recording) {
    CameraBackground background;
    bool saving;
    {
        std::lock_guard guard(lock_);
        background = background_;
        saving = savingCutout_;
    }
    Plan plan = CompositedPreview::plan(background, layer_.isReadyForMoreMediaData(), recording, saving);
    if (!plan.segments() || frame.width <= 0 || frame.height <= 0 || !frame.planes[0]) {
        return {};
    }
    readPicture(frame, picture_);
    std::optional<GreyImage> mask = segmenter_->mask(picture_);
    if (!mask || mask->values.empty()) {
        return {};
    }
    GreyImage soft = BackgroundCompositor::softened(*mask, frame.width, frame.height);
    GreyImage matte;
    {
        std::lock_guard guard(lock_);
        matte = compositor_.smoothed(soft);
    }

    Frames frames;
    if (plan.composite) {
        if (auto buffer = pixelBuffer(frame.width, frame.height)) {
            compositor_.composite(picture_, matte, background, *buffer);
            if (plan.shown) {
                layer_.enqueue(CompositorFrame{*buffer, frame.time, true});
            }
            frames.composite = asCameraFrame(*buffer, frame.time);
        }
    }
    if (plan.cutout) {
        // The composite's buffer is still held by frames.composite, so this call cannot hand out
        // the same one.
        if (auto buffer = pixelBuffer(frame.width, frame.height)) {
            BackgroundCompositor::cutOut(picture_, matte, *buffer);
            frames.cutout = asCameraFrame(*buffer, frame.time);
        }
    }
    return frames;
}

}  // namespace quillaro
