#include "SoundPace.h"

namespace quillaro::follow {

using namespace std::chrono_literals;

void SoundPace::wait(std::chrono::milliseconds interval, const std::function<bool()>& cancelled) {
    std::unique_lock lock(lock_);
    interval_ = std::chrono::duration<double>(interval).count();
    pumping_ = true;
    nextDue_ = lastDue_.value_or(heard_) + interval_;
    wake_.notify_all();
    // Cancellation has no notification of its own: look at it every millisecond.
    while (heard_ < nextDue_ && !cancelled()) {
        wake_.wait_for(lock, 1ms);
    }
    if (cancelled()) {
        pumping_ = false;
        lastDue_.reset();
        processedDue_.reset();
        wake_.notify_all();
        return;
    }
    lastDue_ = nextDue_;
}

void SoundPace::processed() {
    std::lock_guard guard(lock_);
    processedDue_ = lastDue_;
    wake_.notify_all();
}

void SoundPace::heard(double seconds) {
    std::unique_lock lock(lock_);
    heard_ = seconds;
    wake_.notify_all();
    wake_.wait(lock, [&] { return !pumping_ || (nextDue_ > seconds && processedDue_ == lastDue_); });
}

}  // namespace quillaro::follow
