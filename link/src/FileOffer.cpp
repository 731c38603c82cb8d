/*
 * Describes a recorded take to the other side: its size, SHA-256 text, settings and duration, with
 * optional date, sound gaps and script. make builds an offer, toJson and fromJson carry it over
 * the link, and the hash covers the same eight fields. Optional fields that are unset are left out
 * of the JSON rather than written as null.
 */
#include "quillaro/link/FileOffer.h"

#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {

FileOffer FileOffer::make(const Uuid& take, std::int64_t byteCount, std::string sha256, const CameraSettings& settings,
                          double duration, std::optional<Date> recordedAt, std::vector<SoundGap> silenced,
                          std::optional<TakeScript> script) {
    std::optional<std::vector<SoundGap>> gaps;
    // An empty list becomes no list at all, so a take without gaps sends no soundGaps key.
    if (!silenced.empty()) gaps = std::move(silenced);
    return {take, byteCount, std::move(sha256), settings, duration, recordedAt, std::move(gaps), std::move(script)};
}

Json FileOffer::toJson() const {
    Json object = Json::object();
    object["take"] = take.text();
    object["byteCount"] = byteCount;
    object["sha256"] = sha256;
    object["settings"] = settings.toJson();
    object["duration"] = json::number(duration);
    if (recordedAt) object["recordedAt"] = json::referenceDate(*recordedAt);
    if (soundGaps) object["soundGaps"] = SoundGap::toJson(*soundGaps);
    if (script) object["script"] = script->toJson();
    return object;
}

FileOffer FileOffer::fromJson(const Json& json) {
    json::asObject(json);
    std::optional<std::vector<SoundGap>> gaps;
    // A null pointer from optionalMember leaves the field unset, so an offer without this key
    // still decodes.
    if (const Json* listed = json::optionalMember(json, "soundGaps")) gaps = SoundGap::listFromJson(*listed);
    std::optional<TakeScript> script;
    if (const Json* named = json::optionalMember(json, "script")) script = TakeScript::fromJson(*named);
    return {linkjson::requireUuid(json, "take"),
            json::requireInteger(json, "byteCount"),
            json::requireString(json, "sha256"),
            CameraSettings::fromJson(json::member(json, "settings")),
            json::requireNumber(json, "duration"),
            linkjson::optionalDate(json, "recordedAt"),
            std::move(gaps),
            std::move(script)};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::FileOffer>::operator()(const quillaro::FileOffer& o) const noexcept {
    // The date enters the hash as its tick count, still wrapped in an optional, so a missing date
    // is a different value from one at tick 0.
    std::optional<long long> recordedAt;
    if (o.recordedAt) recordedAt = o.recordedAt->time_since_epoch().count();
    return quillaro::hashOf(o.take, o.byteCount, o.sha256, o.settings, o.duration, recordedAt, o.soundGaps, o.script);
}
