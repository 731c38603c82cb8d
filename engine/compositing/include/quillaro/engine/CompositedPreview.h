#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "quillaro/core/CameraBackground.h"
#include "quillaro/engine/BackgroundCompositor.h"
#include "quillaro/engine/CameraCompositing.h"
#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/CompositedPreviewLayer.h"
#include "quillaro/engine/CutoutWriter.h"
#include "quillaro/engine/PersonSegmenter.h"
#include "quillaro/engine/RecordingWriter.h"
#include "quillaro/engine/SegmentationWorker.h"

namespace quillaro {

// Per camera frame: segments the person when someone will see or record the result, shows the
// composite on the layer and hands the composite and the cut-out to the recorder. The person is
// found on the segmentation worker's thread while frames are composited, so each frame is laid out
// with the newest mask found (the first one waits for its own). Composites are NV12, as the
// camera's frames; cut-outs BGRA, premultiplied.
// show() and clear() run on the main thread, process() on the capture queue.
class CompositedPreview : public CameraCompositing {
public:
    // What to make of one frame.
    struct Plan {
        bool composite = false;
        bool shown = false;
        bool cutout = false;
        bool segments() const { return composite || cutout; }
        bool operator==(const Plan&) const = default;
    };
    static Plan plan(const CameraBackground& background, bool layerReady, bool recording,
                     bool savingCutout);

    // Buffers the pool hands out before it runs dry: every frame a take's writers may have queued,
    // and the layer's, the view's and the frame in hand, so a lagging writer costs that writer
    // frames and never the take its composite.
    static constexpr std::size_t poolCapacity = RecordingWriter::queuedFrames + CutoutWriter::queuedFrames + 4;

    // Segments with the converted models unless given another segmenter.
    explicit CompositedPreview(std::unique_ptr<PersonSegmenter> segmenter = nullptr);

    void show(const CameraBackground& background, bool savingCutout) override;
    void clear() override;
    Frames process(const CameraFrame& frame, bool recording) override;

    CompositedPreviewLayer& layer() override { return layer_; }
    CameraBackground background() const;
    bool savingCutout() const;
    // The frame size the output pool was made for; 0 by 0 before the first output.
    std::pair<int, int> poolSize() const { return {poolWidth_, poolHeight_}; }
    // How many frames have been segmented; fewer than were processed when segmenting is slower
    // than the camera.
    std::uint64_t segmented() const override { return worker_.found(); }

private:
    // A free buffer of the pool (re-made for a new frame size), or none when all are held.
    template <class Buffer>
    static std::optional<Buffer> freeBuffer(std::vector<Buffer>& pool, std::size_t capacity,
                                      Buffer (*make)(int, int), int width, int height);
    void resizePools(int width, int height);
    // This frame's matte: the answer smoothed with the previous frame's. A mask laid on frame after
    // frame while the next is found makes the same matte each time, which is made once.
    std::shared_ptr<const BackgroundCompositor::Matte> matteFor(const SegmentationWorker::Answer& answer, int width,
                                                                int height);

    CompositedPreviewLayer layer_;
    mutable std::mutex lock_;
    CameraBackground background_{CameraBackground::Off{}};
    bool savingCutout_ = false;
    bool cleared_ = false;  // by the main thread: the next frame does not use the mask before it
    std::unique_ptr<PersonSegmenter> segmenter_;
    SegmentationWorker worker_;
    BackgroundCompositor compositor_;
    // The answer the compositor's last mask came from (guarded by lock_ with the compositor).
    SegmentationWorker::Answer smoothedAnswer_;
    // The matte of an answer smoothed with nothing but itself, for the frames that follow.
    struct PlainMatte {
        SegmentationWorker::Answer answer;
        int width = 0;
        int height = 0;
        std::shared_ptr<const BackgroundCompositor::Matte> matte;
    };
    std::optional<PlainMatte> plainMatte_;
    // Composites (NV12) and cut-outs (BGRA), each as many as may be held at once.
    std::vector<CameraFrame> composites_;
    std::vector<BgraImage> cutouts_;
    int poolWidth_ = 0;
    int poolHeight_ = 0;
};

}  // namespace quillaro
