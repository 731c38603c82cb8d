/*
 * Gives link times as seconds in a double and carries them in Ping and Pong. Ping holds its
 * sending time; Pong has three times, which a ClockSample combines with the arrival time.
 */
#include "quillaro/link/LinkClock.h"

#include <time.h>

namespace quillaro {

namespace LinkClock {

double now() {
    timespec ts{};
    // The monotonic clock isn't moved when the wall clock is set, so differences stay usable; its
    // starting point is arbitrary, so values from two devices can't be compared directly.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds(std::uint64_t hostTime) {
    // Splitting first keeps both parts exact as doubles, where a nanosecond count above 2^53 might
    // not be: 1,500,000,000 gives 1 + 0.5.
    return static_cast<double>(hostTime / 1'000'000'000ULL) +
           static_cast<double>(hostTime % 1'000'000'000ULL) * 1e-9;
}

std::optional<double> seconds(const MediaTime& time, const MediaClock& on) {
    // Also rules out a division by zero. A value of 96000 at timescale 48000 on a clock with
    // hostTimeAtZero 10 gives 12.
    if (time.kind != MediaTime::Kind::numeric || time.timescale <= 0) return std::nullopt;
    return static_cast<double>(time.value) / static_cast<double>(time.timescale) + on.hostTimeAtZero;
}

}  // namespace LinkClock

Json Ping::toJson() const {
    Json object = Json::object();
    object["sentAt"] = json::number(sentAt);
    return object;
}

Ping Ping::fromJson(const Json& value) {
    json::asObject(value);
    return {json::requireNumber(value, "sentAt")};
}

Json Pong::toJson() const {
    Json object = Json::object();
    object["sentAt"] = json::number(sentAt);
    object["receivedAt"] = json::number(receivedAt);
    object["repliedAt"] = json::number(repliedAt);
    return object;
}

Pong Pong::fromJson(const Json& value) {
    json::asObject(value);
    return {json::requireNumber(value, "sentAt"), json::requireNumber(value, "receivedAt"),
            json::requireNumber(value, "repliedAt")};
}

namespace {
// The running hash is shifted into the sum, so the order of the values matters as well as the
// values themselves.
std::size_t mix(std::size_t h, double v) {
    return h ^ (std::hash<double>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}
}  // namespace

}  // namespace quillaro

std::size_t std::hash<quillaro::Ping>::operator()(const quillaro::Ping& p) const noexcept {
    return std::hash<double>()(p.sentAt);
}

std::size_t std::hash<quillaro::Pong>::operator()(const quillaro::Pong& p) const noexcept {
    return quillaro::mix(quillaro::mix(std::hash<double>()(p.sentAt), p.receivedAt), p.repliedAt);
}
