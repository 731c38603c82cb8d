/*
 * Computes person masks on a background thread, so that callers get the newest finished answer
 * instead of waiting for their own picture's. next leaves a picture in a single slot for run to
 * take, and blocks only while there is no answer since the start or the last forget.
 */
#include "quillaro/engine/SegmentationWorker.h"

#include <utility>

namespace quillaro {

SegmentationWorker::SegmentationWorker(PersonSegmenter& segmenter)
    : segmenter_(segmenter), thread_([this] { run(); }) {}

SegmentationWorker::~SegmentationWorker() {
    {
        std::lock_guard g(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

SegmentationWorker::Answer SegmentationWorker::next(BgraImage picture) {
    std::unique_lock g(lock_);
    // Replaces a picture not yet taken, so a slow segmenter skips frames instead of falling
    // behind.
    waiting_ = Job{generation_, std::move(picture)};
    wake_.notify_one();
    done_.wait(g, [&] { return newest_ != nullptr; });
    return newest_;
}

void SegmentationWorker::forget() {
    std::lock_guard g(lock_);
    ++generation_;
    newest_.reset();
    waiting_.reset();
}

void SegmentationWorker::warm() {
    {
        std::lock_guard g(lock_);
        warming_ = true;
    }
    wake_.notify_one();
}

std::uint64_t SegmentationWorker::found() const {
    std::lock_guard g(lock_);
    return found_;
}

void SegmentationWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock g(lock_);
            wake_.wait(g, [&] { return stopping_ || waiting_ || warming_; });
            if (stopping_) return;
            // A waiting frame comes first, and its own mask readies the segmenter as well.
            if (std::exchange(warming_, false) && !waiting_) {
                g.unlock();
                segmenter_.warm();
                continue;
            }
            job = std::move(*waiting_);
            waiting_.reset();
        }
        auto answer = std::make_shared<const std::optional<GreyImage>>(segmenter_.mask(job.picture));
        {
            std::lock_guard g(lock_);
            ++found_;
            // A mask begun before forget carries the older generation; it still counts in found_
            // but is not handed out.
            if (job.generation == generation_) newest_ = std::move(answer);
        }
        done_.notify_all();
    }
}

}  // namespace quillaro
