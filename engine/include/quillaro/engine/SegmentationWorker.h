#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "quillaro/engine/CompositorImage.h"
#include "quillaro/engine/PersonSegmenter.h"

namespace quillaro {

// Finds the person on a thread of its own, so one frame is segmented while the frame before it is
// composited: each frame is laid out with the newest mask there is, the previous frame's, rather
// than waiting for its own.
class SegmentationWorker {
public:
    // What one finished segmentation answered: the mask, or none when it failed.
    using Answer = std::optional<GreyImage>;

    explicit SegmentationWorker(PersonSegmenter& segmenter);
    ~SegmentationWorker();
    SegmentationWorker(const SegmentationWorker&) = delete;
    SegmentationWorker& operator=(const SegmentationWorker&) = delete;

    // Segments this frame's small picture, and answers the previous frame's mask, waiting for it
    // if it is not done yet. The first frame, and the first after forget(), wait for their own.
    Answer next(BgraImage picture);
    // The next frame has no frame before it: after a pause in segmenting or a new frame size.
    void forget();

private:
    struct Job {
        std::uint64_t id;
        BgraImage picture;
    };
    void run();
    Answer await(std::uint64_t id);

    PersonSegmenter& segmenter_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::uint64_t nextId_ = 1;
    std::optional<std::uint64_t> previous_;
    // The answers not yet handed out, oldest first.
    std::deque<std::pair<std::uint64_t, Answer>> finished_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillaro
