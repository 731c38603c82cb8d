/*
 * Hands every caller the same clock, made on first use.
 */
#include "quillaro/platform/Clock.h"

namespace quillaro {

std::shared_ptr<SystemClock> SystemClock::shared() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace quillaro
