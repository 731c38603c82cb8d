#include "quillaro/engine/CompositedPreview.h"

#include "quillaro/engine/SegmentationNet.h"

namespace quillaro {

CompositedPreview::Plan CompositedPreview::plan(const CameraBackground& background, bool layerReady,
                                                bool recording, bool savingCutout) {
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
    if (background == background_) {
        return;
    }
    background_ = background;
    compositor_.reset();
}

void CompositedPreview::clear() {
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
    if (width != poolWidth_ || height != poolHeight_) {
        pool_.clear();
        poolWidth_ = width;
        poolHeight_ = height;
    }
    // A buffer nobody else holds any more is free again.
    for (BgraImage& buffer : pool_) {
        if (buffer.pixels.use_count() == 1) {
            return buffer;
        }
    }
    if (pool_.size() >= poolCapacity) {
        return std::nullopt;
    }
    pool_.push_back(BgraImage::make(width, height));
    return pool_.back();
}

CompositedPreview::Frames CompositedPreview::process(const CompositorFrame& frame, bool recording) {
    CameraBackground background;
    bool saving;
    {
        std::lock_guard guard(lock_);
        background = background_;
        saving = savingCutout_;
    }
    Plan plan = CompositedPreview::plan(background, layer_.isReadyForMoreMediaData(), recording, saving);
    if (!plan.segments() || frame.image.empty()) {
        return {};
    }
    std::optional<GreyImage> mask = segmenter_->mask(frame.image);
    if (!mask || mask->values.empty()) {
        return {};
    }
    GreyImage soft = BackgroundCompositor::softened(*mask, frame.image.width, frame.image.height);
    GreyImage matte;
    {
        std::lock_guard guard(lock_);
        matte = compositor_.smoothed(soft);
    }

    auto timed = [&](const BgraImage& image) {
        return CompositorFrame{image, frame.time, frame.duration, false};
    };
    Frames frames;
    if (plan.composite) {
        if (auto buffer = pixelBuffer(frame.image.width, frame.image.height)) {
            compositor_.composite(frame.image, matte, background, *buffer);
            if (plan.shown) {
                CompositorFrame preview = timed(*buffer);
                preview.displayImmediately = true;
                layer_.enqueue(std::move(preview));
            }
            frames.composite = timed(*buffer);
        }
    }
    if (plan.cutout) {
        if (auto buffer = pixelBuffer(frame.image.width, frame.image.height)) {
            BackgroundCompositor::cutOut(frame.image, matte, *buffer);
            frames.cutout = timed(*buffer);
        }
    }
    return frames;
}

}  // namespace quillaro
