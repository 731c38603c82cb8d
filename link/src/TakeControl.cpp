/*
 * Converts four small messages about a take to and from JSON, each a take id with one number.
 * Writing goes through one helper and reading through the require functions, so a key has to be
 * spelled alike in both directions. Starting and stopping share the same JSON form, so the message
 * kind has to be known before reading.
 */
#include "quillaro/link/TakeControl.h"

#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

Json takeAnd(const Uuid& take, const char* key, double value) {
    Json object = Json::object();
    object["take"] = take.text();
    object[key] = json::number(value);
    return object;
}

}  // namespace

Json StartTake::toJson() const { return takeAnd(take, "macTime", macTime); }
Json TakeStarted::toJson() const { return takeAnd(take, "startTime", startTime); }
Json StopTake::toJson() const { return takeAnd(take, "macTime", macTime); }
Json TakeStopped::toJson() const { return takeAnd(take, "duration", duration); }

// Braces evaluate from left to right, so the id is read before the number.
StartTake StartTake::fromJson(const Json& json) {
    return {linkjson::requireUuid(json, "take"), json::requireNumber(json, "macTime")};
}
TakeStarted TakeStarted::fromJson(const Json& json) {
    return {linkjson::requireUuid(json, "take"), json::requireNumber(json, "startTime")};
}
StopTake StopTake::fromJson(const Json& json) {
    return {linkjson::requireUuid(json, "take"), json::requireNumber(json, "macTime")};
}
TakeStopped TakeStopped::fromJson(const Json& json) {
    return {linkjson::requireUuid(json, "take"), json::requireNumber(json, "duration")};
}

}  // namespace quillaro

using quillaro::hashOf;
// The time counts beside the id, so requests for one take at different times normally hash apart.
std::size_t std::hash<quillaro::StartTake>::operator()(const quillaro::StartTake& v) const noexcept {
    return hashOf(v.take, v.macTime);
}
std::size_t std::hash<quillaro::TakeStarted>::operator()(const quillaro::TakeStarted& v) const noexcept {
    return hashOf(v.take, v.startTime);
}
std::size_t std::hash<quillaro::StopTake>::operator()(const quillaro::StopTake& v) const noexcept {
    return hashOf(v.take, v.macTime);
}
std::size_t std::hash<quillaro::TakeStopped>::operator()(const quillaro::TakeStopped& v) const noexcept {
    return hashOf(v.take, v.duration);
}
