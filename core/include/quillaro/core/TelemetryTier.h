#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// The speech model variant in use, as usage events name it.
enum class TelemetryTier { lowLatency, balanced, accurate };

std::string_view rawValue(TelemetryTier tier);
// Exactly the three case names; any other text is nothing.
template <>
std::optional<TelemetryTier> fromRawValue<TelemetryTier>(std::string_view raw);
template <>
std::span<const TelemetryTier> allCases<TelemetryTier>();

}  // namespace quillaro

template <>
struct std::hash<quillaro::TelemetryTier> {
    std::size_t operator()(quillaro::TelemetryTier tier) const noexcept {
        return std::hash<std::string_view>{}(quillaro::rawValue(tier));
    }
};
