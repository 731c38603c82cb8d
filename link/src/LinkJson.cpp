/*
 * Reads UUIDs and dates from JSON values for the types that are sent or stored.
 */
#include "quillaro/link/LinkJson.h"

namespace quillaro::linkjson {

Uuid readUuid(const Json& value) {
    if (!value.is_string()) throw JsonError("Expected a UUID string.");
    if (auto uuid = Uuid::parse(value.get_ref<const std::string&>())) return *uuid;
    throw JsonError("The text is not a UUID.");
}

Uuid requireUuid(const Json& object, std::string_view key) {
    const Json& value = json::member(object, key);
    // Stays outside the try, so only readUuid's errors, which don't know the key, get it appended.
    try {
        return readUuid(value);
    } catch (const JsonError& e) {
        throw JsonError(std::string(e.what()) + " (key \"" + std::string(key) + "\")");
    }
}

Date requireDate(const Json& object, std::string_view key) {
    return json::dateFromReferenceSeconds(json::requireNumber(object, key));
}

std::optional<Date> optionalDate(const Json& object, std::string_view key) {
    // Only a member that is not found gives no date; one that is found but can't be read still
    // fails in requireDate.
    if (json::optionalMember(object, key) == nullptr) return std::nullopt;
    return requireDate(object, key);
}

}  // namespace quillaro::linkjson
