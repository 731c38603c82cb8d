/*
 * Writes a camera adjustment as a JSON object and reads it back under the same four keys. Rotation
 * and picture delay are required on reading, while background and savesCutout may be absent.
 */
#include "quillaro/core/CameraAdjustment.h"

namespace quillaro {

Json CameraAdjustment::toJson() const {
    Json out = Json::object();
    out["rotation"] = rawValue(rotation);
    out["pictureDelay"] = std::int64_t(pictureDelay);
    out["background"] = background.toJson();
    out["savesCutout"] = savesCutout;
    return out;
}

CameraAdjustment CameraAdjustment::fromJson(const Json& value) {
    CameraAdjustment adjustment;
    const std::int64_t degrees = json::requireInteger(value, "rotation");
    const auto rotation = fromRawValue<CameraRotation>(degrees);
    // Degrees that match no rotation, such as 45, are an error and are not rounded to a neighbour.
    if (!rotation) {
        throw JsonError("Cannot initialize CameraRotation from invalid Int value " + std::to_string(degrees));
    }
    adjustment.rotation = *rotation;
    adjustment.pictureDelay = json::requireInteger(value, "pictureDelay");
    // Without this member the background of a default-constructed adjustment stays.
    if (const Json* background = json::optionalMember(value, "background")) {
        adjustment.background = CameraBackground::fromJson(*background);
    }
    adjustment.savesCutout = json::optionalBool(value, "savesCutout").value_or(false);
    return adjustment;
}

}  // namespace quillaro
