/*
 * Maps telemetry tiers to their text and back; parsing searches the listed cases through rawValue,
 * so both directions share one set of spellings.
 */
#include "quillaro/core/TelemetryTier.h"

#include <array>

namespace quillaro {

std::string_view rawValue(TelemetryTier tier) {
    switch (tier) {
    case TelemetryTier::lowLatency: return "lowLatency";
    case TelemetryTier::balanced: return "balanced";
    case TelemetryTier::accurate: return "accurate";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "balanced";
}

template <>
std::optional<TelemetryTier> fromRawValue<TelemetryTier>(std::string_view raw) {
    for (auto t : allCases<TelemetryTier>()) {
        if (rawValue(t) == raw) return t;
    }
    return std::nullopt;
}

template <>
std::span<const TelemetryTier> allCases<TelemetryTier>() {
    // Static, because the returned span refers to the array after the call. A tier left out here
    // could not be parsed.
    static constexpr std::array cases{TelemetryTier::lowLatency, TelemetryTier::balanced,
                                      TelemetryTier::accurate};
    return cases;
}

}  // namespace quillaro
