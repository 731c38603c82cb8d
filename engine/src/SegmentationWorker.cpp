#include "quillaro/engine/SegmentationWorker.h"

#include <algorithm>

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
    std::uint64_t id, wanted;
    {
        std::lock_guard g(lock_);
        id = nextId_++;
        jobs_.push_back(Job{id, std::move(picture)});
        wanted = previous_.value_or(id);
        previous_ = id;
    }
    wake_.notify_one();
    return await(wanted);
}

void SegmentationWorker::forget() {
    std::lock_guard g(lock_);
    previous_.reset();
}

SegmentationWorker::Answer SegmentationWorker::await(std::uint64_t id) {
    std::unique_lock g(lock_);
    auto found = [&] {
        return std::find_if(finished_.begin(), finished_.end(), [&](const auto& f) { return f.first == id; });
    };
    done_.wait(g, [&] { return found() != finished_.end(); });
    // The first frame takes its own answer, and the frame after it takes the same one again.
    Answer answer = found()->second;
    while (!finished_.empty() && finished_.front().first < id) finished_.pop_front();
    return answer;
}

void SegmentationWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock g(lock_);
            wake_.wait(g, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Answer answer = segmenter_.mask(job.picture);
        {
            std::lock_guard g(lock_);
            finished_.emplace_back(job.id, std::move(answer));
        }
        done_.notify_all();
    }
}

}  // namespace quillaro
