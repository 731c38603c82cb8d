/*
 * Takes camera frames through segmentation, smoothing and compositing, and hands the results to
 * the preview layer and to the caller. process() copies the settings under the lock, decides with
 * plan() whether the frame needs a mask, sends a small picture to the worker, and lays out the
 * full frame with the matte of the answer it gets back. The lock covers the settings and the
 * compositor's remembered mask, which the main thread may reset; the pools and the kept matte are
 * used by the capture queue alone. Output buffers are shared with whoever receives them and return
 * to use when the last holder lets go.
 */
#include "quillaro/engine/CompositedPreview.h"

#include <utility>

#include "FramePlanes.h"
#include "quillaro/engine/SegmentationNet.h"

namespace quillaro {
namespace {

CameraFrame makeComposite(int width, int height) {
    return CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
}

// A buffer nobody else holds any more is free again.
bool isFree(const CameraFrame& frame) { return frame.owner.use_count() == 1; }
// A count of 1 means that only the pool holds the pixels.
bool isFree(const BgraImage& image) { return image.pixels.use_count() == 1; }

}  // namespace

// A recording gets its composite even when the layer isn't ready. The cut-out doesn't depend on
// the background, so a take that saves it is segmented with the background off too.
CompositedPreview::Plan CompositedPreview::plan(const CameraBackground& background, bool layerReady,
                                                bool recording, bool savingCutout) {
    Plan plan;
    bool replaced = background.kind() != CameraBackground::Kind::off;
    plan.shown = replaced && layerReady;
    plan.composite = replaced && (layerReady || recording);
    plan.cutout = recording && savingCutout;
    return plan;
}

// The worker keeps to the segmenter made here, so segmenter_ has to stay declared before worker_:
// it is then built first and destroyed last.
CompositedPreview::CompositedPreview(std::unique_ptr<PersonSegmenter> segmenter)
    : segmenter_(segmenter ? std::move(segmenter) : std::make_unique<SegmentationNet>()), worker_(*segmenter_) {}

void CompositedPreview::show(const CameraBackground& background, bool savingCutout) {
    // The person finder is readied as soon as it may be needed, so the first frame that needs it
    // (a take's first, perhaps) does not wait for its models.
    if (background.needsCutout() || savingCutout) worker_.warm();
    std::lock_guard guard(lock_);
    savingCutout_ = savingCutout;
    // Showing the same background again keeps the remembered mask, so the matte stays steady; the
    // cut-out setting has been stored by then.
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
    // The worker is not told here: the flag leaves that to the next process() call, on the capture
    // queue.
    cleared_ = true;
}

CameraBackground CompositedPreview::background() const {
    std::lock_guard guard(lock_);
    return background_;
}

bool CompositedPreview::savingCutout() const {
    std::lock_guard guard(lock_);
    return savingCutout_;
}

template <class Buffer>
std::optional<Buffer> CompositedPreview::freeBuffer(std::vector<Buffer>& pool, std::size_t capacity,
                                              Buffer (*make)(int, int), int width, int height) {
    for (Buffer& buffer : pool) {
        // The returned copy shares the pixels and so marks the buffer as taken until it and its
        // own copies are gone.
        if (isFree(buffer)) return buffer;
    }
    if (pool.size() >= capacity) return std::nullopt;
    pool.push_back(make(width, height));
    return pool.back();
}

void CompositedPreview::resizePools(int width, int height) {
    if (width == poolWidth_ && height == poolHeight_) return;
    // Buffers still held elsewhere live on with their holders; the pool only gives up its share.
    composites_.clear();
    cutouts_.clear();
    poolWidth_ = width;
    poolHeight_ = height;
    // The mask of a frame of another size does not fit this one.
    worker_.forget();
}

std::shared_ptr<const BackgroundCompositor::Matte> CompositedPreview::matteFor(const SegmentationWorker::Answer& answer,
                                                                             int width, int height) {
    bool plain;
    GreyImage smooth;
    {
        std::lock_guard guard(lock_);
        // A mask smoothed with nothing, or with itself, stays as it is.
        plain = !compositor_.hasLastMask() || smoothedAnswer_ == answer;
        smoothedAnswer_ = answer;
        smooth = compositor_.smoothed(**answer, width, height);
    }
    if (plain && plainMatte_ && plainMatte_->answer == answer && plainMatte_->width == width &&
        plainMatte_->height == height) {
        return plainMatte_->matte;
    }
    auto matte = std::make_shared<const BackgroundCompositor::Matte>(BackgroundCompositor::softened(smooth, width, height));
    if (plain) plainMatte_ = PlainMatte{answer, width, height, matte};
    return matte;
}

CompositedPreview::Frames CompositedPreview::process(const CameraFrame& camera, bool recording) {
    CameraBackground background;
    bool saving;
    bool cleared;
    {
        std::lock_guard guard(lock_);
        background = background_;
        saving = savingCutout_;
        // Reading the flag also lowers it, so one clear() affects one frame.
        cleared = std::exchange(cleared_, false);
    }
    Plan plan = CompositedPreview::plan(background, layer_.isReadyForMoreMediaData(), recording, saving);
    if (!plan.segments() || camera.width <= 0 || camera.height <= 0 || !camera.planes[0]) {
        // The next frame segmented has no frame just before it.
        worker_.forget();
        return {};
    }
    if (cleared) worker_.forget();
    const CameraFrame frame = toNv12(camera);
    resizePools(frame.width, frame.height);

    FrameHalvings halvings(frame);
    const auto [inputWidth, inputHeight] = segmenter_->inputSize(frame.width, frame.height);
    BgraImage small;
    readPicture(halvings, inputWidth, inputHeight, small);
    const SegmentationWorker::Answer answer = worker_.next(std::move(small));
    // Without a mask there is neither a composite nor a cut-out for this frame.
    if (!*answer || (*answer)->values.empty()) {
        return {};
    }
    const std::shared_ptr<const BackgroundCompositor::Matte> matte = matteFor(answer, frame.width, frame.height);

    Frames frames;
    if (plan.composite) {
        if (auto buffer = freeBuffer(composites_, poolCapacity, &makeComposite, frame.width, frame.height)) {
            // Runs without the lock, since compositing doesn't touch the remembered mask.
            compositor_.composite(frame, halvings, *matte, background, *buffer);
            // Time and aperture are set on a copy that shares the pixels, so the pool's entry
            // keeps its own.
            CameraFrame composite = *buffer;
            composite.time = camera.time;
            composite.cleanAperture.reset();
            if (plan.shown) {
                layer_.enqueue(CompositorFrame{composite, camera.time, true});
            }
            frames.composite = composite;
        }
    }
    if (plan.cutout) {
        // The cut-outs have their own pool, so running out of composites doesn't cost the frame
        // its cut-out.
        if (auto buffer = freeBuffer(cutouts_, poolCapacity, &BgraImage::make, frame.width, frame.height)) {
            BackgroundCompositor::cutOut(frame, *matte, *buffer);
            frames.cutout = asCameraFrame(*buffer, camera.time);
        }
    }
    return frames;
}

}  // namespace quillaro
