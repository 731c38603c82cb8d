/*
 * Holds the JSON forms and hashes of two messages: Hello, with which a device gives its identity
 * and versions, and LinkError, a code with a readable sentence. The keys in toJson and fromJson
 * must stay the same on both sides.
 */
#include "quillaro/link/Hello.h"

#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {

Json Hello::toJson() const {
    Json object = Json::object();
    object["deviceID"] = deviceID.text();
    object["deviceName"] = deviceName;
    object["appVersion"] = appVersion;
    object["protocolVersion"] = protocolVersion;
    return object;
}

Hello Hello::fromJson(const Json& json) {
    json::asObject(json);
    // protocolVersion is passed on without being compared with anything, so a decoded Hello
    // doesn't mean that the two versions fit.
    return {linkjson::requireUuid(json, "deviceID"), json::requireString(json, "deviceName"),
            json::requireString(json, "appVersion"), json::requireInteger(json, "protocolVersion")};
}

// The sentence is sent along with the code, so the receiver gets the sender's wording.
LinkError LinkError::cameraClosed() { return {"camera-closed", "Open Lumivane on the iPhone."}; }
LinkError LinkError::busy() { return {"busy", "The iPhone is already recording a take."}; }

Json LinkError::toJson() const {
    Json object = Json::object();
    object["code"] = code;
    object["message"] = message;
    return object;
}

LinkError LinkError::fromJson(const Json& json) {
    json::asObject(json);
    return {json::requireString(json, "code"), json::requireString(json, "message")};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::Hello>::operator()(const quillaro::Hello& v) const noexcept {
    return quillaro::hashOf(v.deviceID, v.deviceName, v.appVersion, v.protocolVersion);
}
std::size_t std::hash<quillaro::LinkError>::operator()(const quillaro::LinkError& v) const noexcept {
    return quillaro::hashOf(v.code, v.message);
}
