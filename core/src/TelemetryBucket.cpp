/*
 * Coarsens a duration in seconds to one of six labels, where a limit belongs to the longer bucket:
 * 300 gives 5_to_15, and a negative value gives under_1.
 */
#include "quillaro/core/TelemetryBucket.h"

namespace quillaro::TelemetryBucket {

std::string_view minutes(std::int64_t seconds) {
    if (seconds < 60) return "under_1";
    if (seconds < 300) return "1_to_5";
    if (seconds < 900) return "5_to_15";
    if (seconds < 1800) return "15_to_30";
    if (seconds < 3600) return "30_to_60";
    return "over_60";
}

}  // namespace quillaro::TelemetryBucket
