#pragma once

#include <cstdint>
#include <memory>

#include "quillaro/engine/Timeline.h"

namespace quillaro {

// Deadlines at a fixed rate from the moment it is made: start + n / perSecond. A tick whose work
// or wake-up runs late does not push the later deadlines back, and deadlines already passed are
// skipped rather than made up in a burst.
class TickCadence {
public:
    TickCadence(std::shared_ptr<Timeline> timeline, int perSecond);

    // `co_await cadence.next()` resumes at the first deadline still ahead.
    auto next() { return timeline_->sleep(delayToNext()); }

private:
    Timeline::Duration delayToNext();

    std::shared_ptr<Timeline> timeline_;
    int perSecond_;
    double start_;
    std::int64_t tick_ = 0;
};

}  // namespace quillaro
