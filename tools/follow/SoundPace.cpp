/*
 * Lets the thread handing over sound and the recogniser's pump take turns by comparing heard_ with
 * due_ under one lock.
 */
#include "SoundPace.h"

namespace quillaro::follow {

using namespace std::chrono_literals;

void SoundPace::wait(const std::function<bool()>& cancelled) {
    std::unique_lock lock(lock_);
    ended_ = false;
    // Cancellation has no notification of its own: look at it every millisecond.
    while (heard_ < due_ && !cancelled()) {
        wake_.wait_for(lock, 1ms);
    }
    if (cancelled()) {
        ended_ = true;
        wake_.notify_all();
    }
}

void SoundPace::processed() {
    std::lock_guard guard(lock_);
    if (!ended_) {
        due_ += interval_;
    }
    wake_.notify_all();
}

void SoundPace::heard(double seconds) {
    std::unique_lock lock(lock_);
    heard_ = seconds;
    wake_.notify_all();
    // Strictly greater, so a processing due exactly now also runs first: with a 0.5 s interval,
    // heard(1.0) returns once due_ is 1.5.
    wake_.wait(lock, [&] { return ended_ || due_ > seconds; });
}

}  // namespace quillaro::follow
