/*
 * Filters a JSON object of telemetry properties before it is sent. Keys on the removed list are
 * dropped, version strings are cut to their first component, and the address is overwritten; other
 * entries are copied as they are.
 */
#include "quillaro/core/TelemetryScrub.h"

namespace quillaro::TelemetryScrub {

namespace {
constexpr const char* addressKey = "$ip";
}

// Function-local statics: built once, on first use, safely from any thread.
const std::unordered_set<std::string>& coarsened() {
    static const std::unordered_set<std::string> keys = {"$os_version", "$app_version", "$lib_version"};
    return keys;
}

const std::unordered_set<std::string>& removed() {
    static const std::unordered_set<std::string> keys = {
        "$device_name", "$device_model", "$device_manufacturer", "$geoip_city_name", "$geoip_latitude",
        "$geoip_longitude", "$geoip_postal_code", "$geoip_subdivision_1_code", "$geoip_subdivision_1_name",
        "$geoip_accuracy_radius", "$geoip_time_zone", "$timezone", "$session_id", "$locale",
        "$network_cellular", "$network_wifi"};
    return keys;
}

Json scrub(const Json& properties) {
    Json out = Json::object();
    if (properties.is_object()) {
        for (const auto& [key, value] : properties.items()) {
            if (removed().contains(key)) continue;
            // Tested by key alone, so an address is replaced whatever type its value has.
            if (key == addressKey) {
                out[key] = blankAddress;
            } else if (coarsened().contains(key) && value.is_string()) {
                out[key] = majorVersion(value.get_ref<const std::string&>());
            } else {
                out[key] = value;
            }
        }
    }
    // Set once more outside the loop, so the blank address is present even when the input had none
    // or was not an object.
    out[addressKey] = blankAddress;
    return out;
}

std::string majorVersion(std::string_view version) {
    std::size_t start = 0;
    while (start < version.size()) {
        // Without a further dot, find gives npos, which is clamped to the end so that the last
        // component is still taken.
        const std::size_t stop = std::min(version.find('.', start), version.size());
        // Empty components are skipped: 14.2.1 gives 14, and .5 gives 5.
        if (stop > start) return std::string(version.substr(start, stop - start));
        start = stop + 1;
    }
    return {};
}

}  // namespace quillaro::TelemetryScrub
