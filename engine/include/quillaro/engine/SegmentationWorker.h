#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "quillaro/engine/CompositorImage.h"
#include "quillaro/engine/PersonSegmenter.h"

namespace quillaro {

// Finds the person on a thread of its own, so frames are segmented while others are composited.
// A frame never waits for its own mask: it is laid out with the newest mask found so far, and while
// the thread is busy each new picture replaces the one waiting for it. When segmenting takes longer
// than a frame, fewer frames are segmented, and none is held up or lost for it.
class SegmentationWorker {
public:
    // What one finished segmentation answered: the mask, or none when it failed. Shared, so
    // frames that are laid out with the same answer can tell.
    using Answer = std::shared_ptr<const std::optional<GreyImage>>;

    explicit SegmentationWorker(PersonSegmenter& segmenter);
    ~SegmentationWorker();
    SegmentationWorker(const SegmentationWorker&) = delete;
    SegmentationWorker& operator=(const SegmentationWorker&) = delete;

    // Hands this frame's small picture to the thread and answers the newest mask found. The first
    // frame, and the first after forget(), wait for their own.
    Answer next(BgraImage picture);
    // The next frame has no mask before it: after a pause in segmenting or a new frame size.
    void forget();
    // Has the thread ready the segmenter while no frame waits for it; returns at once.
    void warm();
    // How many segmentations have finished.
    std::uint64_t found() const;

private:
    struct Job {
        std::uint64_t generation;
        BgraImage picture;
    };
    void run();

    PersonSegmenter& segmenter_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::optional<Job> waiting_;
    // Bumped by forget(): answers to pictures from before it are not handed out.
    std::uint64_t generation_ = 0;
    Answer newest_;
    std::uint64_t found_ = 0;
    bool warming_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillaro
