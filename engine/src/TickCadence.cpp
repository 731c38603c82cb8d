/*
 * Gives the wait until the next tick on a grid fixed at construction, so lateness never
 * accumulates.
 */
#include "quillaro/engine/TickCadence.h"

#include <algorithm>
#include <cmath>

namespace quillaro {

TickCadence::TickCadence(std::shared_ptr<Timeline> timeline, int perSecond)
    : timeline_(std::move(timeline)), perSecond_(perSecond), start_(timeline_->uptime()) {}

Timeline::Duration TickCadence::delayToNext() {
    const double now = timeline_->uptime();
    const auto passed = static_cast<std::int64_t>(std::floor((now - start_) * perSecond_));
    // Ticks already missed are skipped. At 60 per second, a call 0.11 s after the start has passed
    // 6, so 7 is next.
    tick_ = std::max(tick_ + 1, passed + 1);
    const double deadline = start_ + static_cast<double>(tick_) / perSecond_;
    // Rounded up, so that the wake-up is never before its deadline.
    return std::max(std::chrono::ceil<Timeline::Duration>(std::chrono::duration<double>(deadline - now)),
                    Timeline::Duration::zero());
}

}  // namespace quillaro
