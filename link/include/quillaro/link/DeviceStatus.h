#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "quillaro/core/RawValue.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

// The phone's own state as it reports it; values are carried as sent, never judged here.
struct DeviceStatus {
    // From coolest to hottest; there is deliberately no ordering: users name the cases they mean.
    enum class Thermal { nominal, fair, serious, critical };

    double battery;  // fraction of a full charge
    bool isCharging;
    Thermal thermal;
    std::int64_t freeBytes;
    bool isRecording;

    // {"battery", "isCharging", "thermal", "freeBytes", "isRecording"}, all required; JsonError.
    Json toJson() const;
    static DeviceStatus fromJson(const Json& json);
    bool operator==(const DeviceStatus&) const = default;
};

std::string_view rawValue(DeviceStatus::Thermal thermal);
template <>
std::optional<DeviceStatus::Thermal> fromRawValue<DeviceStatus::Thermal>(std::string_view raw);

}  // namespace quillaro

template <>
struct std::hash<quillaro::DeviceStatus> {
    std::size_t operator()(const quillaro::DeviceStatus& s) const noexcept;
};
