/*
 * Carries a device's battery, charging, thermal, storage and recording state to and from JSON. The
 * thermal state travels as text through one table that serves both directions, and the remaining
 * fields go through the json helpers.
 */
#include "quillaro/link/DeviceStatus.h"

#include "RawCases.h"
#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

using Thermal = DeviceStatus::Thermal;
// A case and its text are paired by position, so a new case needs its text at the same place in
// the second list and a larger count.
constexpr RawCases<Thermal, 4> thermals{{Thermal::nominal, Thermal::fair, Thermal::serious, Thermal::critical},
                                        {"nominal", "fair", "serious", "critical"}};

}  // namespace

std::string_view rawValue(Thermal thermal) { return thermals.name(thermal); }

template <>
std::optional<Thermal> fromRawValue<Thermal>(std::string_view raw) { return thermals.find(raw); }

Json DeviceStatus::toJson() const {
    Json object = Json::object();
    object["battery"] = json::number(battery);
    object["isCharging"] = isCharging;
    object["thermal"] = linkjson::caseJson(thermal);
    object["freeBytes"] = freeBytes;
    object["isRecording"] = isRecording;
    return object;
}

DeviceStatus DeviceStatus::fromJson(const Json& json) {
    json::asObject(json);
    // Values are matched to fields by position, and braces evaluate them from left to right.
    return {json::requireNumber(json, "battery"), json::requireBool(json, "isCharging"),
            linkjson::requireCase<Thermal>(json, "thermal"), json::requireInteger(json, "freeBytes"),
            json::requireBool(json, "isRecording")};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::DeviceStatus>::operator()(const quillaro::DeviceStatus& s) const noexcept {
    return quillaro::hashOf(s.battery, s.isCharging, s.thermal, s.freeBytes, s.isRecording);
}
