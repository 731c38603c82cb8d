#include "quillaro/core/RecordingClock.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace quillaro {

std::string RecordingClock::format(double seconds) {
    // Truncate toward zero; not a number and negatives are 0, and values past 64 bits saturate.
    std::int64_t whole = 0;
    if (seconds >= 9.2e18) whole = INT64_MAX;
    else if (seconds > 0) whole = std::int64_t(std::trunc(seconds));
    char buffer[48];
    if (whole < 3600) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", int(whole / 60), int(whole % 60));
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02d:%02d", static_cast<long long>(whole / 3600),
                      int(whole / 60 % 60), int(whole % 60));
    }
    return buffer;
}

}  // namespace quillaro
