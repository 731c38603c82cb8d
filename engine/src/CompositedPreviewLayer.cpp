/*
 * Passes composited frames to whoever draws them through a single slot. enqueue() fills it and
 * notifies, take() marks it as collected, and until then isReadyForMoreMediaData() tells the
 * producer to hold back.
 */
#include "quillaro/engine/CompositedPreviewLayer.h"

namespace quillaro {

bool CompositedPreviewLayer::isReadyForMoreMediaData() const {
    std::lock_guard guard(lock_);
    return !waiting_;
}

void CompositedPreviewLayer::enqueue(CompositorFrame frame) {
    std::function<void()> notify;
    {
        std::lock_guard guard(lock_);
        // A frame not yet taken is replaced, not queued.
        shown_ = std::move(frame);
        waiting_ = true;
        notify = notify_;
    }
    // Called outside the lock, so the callback may call take() at once without deadlocking on the
    // mutex.
    if (notify) {
        notify();
    }
}

std::optional<CompositorFrame> CompositedPreviewLayer::take() {
    std::lock_guard guard(lock_);
    if (!waiting_) {
        return std::nullopt;
    }
    // The frame itself is kept, so shown() still returns it after it was taken.
    waiting_ = false;
    return shown_;
}

void CompositedPreviewLayer::flush() {
    std::lock_guard guard(lock_);
    shown_.reset();
    waiting_ = false;
}

std::optional<CompositorFrame> CompositedPreviewLayer::shown() const {
    std::lock_guard guard(lock_);
    return shown_;
}

void CompositedPreviewLayer::onFrame(std::function<void()> notify) {
    std::lock_guard guard(lock_);
    notify_ = std::move(notify);
}

}  // namespace quillaro
