#pragma once

#include <cstdint>
#include <string_view>

namespace quillaro::TelemetryBucket {

// Durations are never sent exactly: "under_1", "1_to_5", "5_to_15", "15_to_30", "30_to_60" or
// "over_60" minutes, each bound belonging to the bucket above it.
std::string_view minutes(std::int64_t seconds);

}  // namespace quillaro::TelemetryBucket
