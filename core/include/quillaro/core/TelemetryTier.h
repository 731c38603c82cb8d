#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace quillaro {

// The speech model variant in use, as usage events name it.
enum class TelemetryTier { lowLatency, balanced, accurate };

inline constexpr std::array<TelemetryTier, 3> allTelemetryTiers = {
    TelemetryTier::lowLatency, TelemetryTier::balanced, TelemetryTier::accurate};

std::string_view rawValue(TelemetryTier tier);
// Exactly the three case names; any other text is nothing.
std::optional<TelemetryTier> telemetryTierFromRawValue(std::string_view raw);

}  // namespace quillaro

template <>
struct std::hash<quillaro::TelemetryTier> {
    std::size_t operator()(quillaro::TelemetryTier tier) const noexcept {
        return std::hash<std::string_view>{}(quillaro::rawValue(tier));
    }
};
