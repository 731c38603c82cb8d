#pragma once

#include <cstdint>
#include <optional>

#include "quillaro/platform/Json.h"

namespace quillaro {

// A media time as a count of units at a time scale, with the states a media stream can give
// besides a number (unset, indefinite, infinite).
struct MediaTime {
    enum class Kind { invalid, numeric, indefinite, positiveInfinity, negativeInfinity };

    std::int64_t value = 0;
    std::int32_t timescale = 0;
    Kind kind = Kind::invalid;

    static MediaTime make(std::int64_t value, std::int32_t timescale) {
        return {value, timescale, timescale > 0 ? Kind::numeric : Kind::invalid};
    }
    static MediaTime indefinite() { return {0, 1, Kind::indefinite}; }
    bool operator==(const MediaTime&) const = default;
};

// A clock that media times are stamped on: it runs at host rate, and its zero falls at
// hostTimeAtZero on the host clock (the host clock itself has 0 there).
struct MediaClock {
    double hostTimeAtZero = 0;

    static MediaClock host() { return {}; }
};

// The link clock: seconds on the monotonic host clock (CLOCK_MONOTONIC), the clock the audio tap
// and the camera frames stamp with. Each device has its own origin; ClockOffset relates them.
namespace LinkClock {

double now();
// A host time in the system's units (nanoseconds of CLOCK_MONOTONIC) in seconds.
double seconds(std::uint64_t hostTime);
// A media time on a clock, converted to host-clock seconds; nothing when the time is not valid
// or not numeric.
std::optional<double> seconds(const MediaTime& time, const MediaClock& on);

}  // namespace LinkClock

// The computer's clock ping: its link clock when sent. JSON {"sentAt"}.
struct Ping {
    double sentAt = 0;

    Json toJson() const;
    static Ping fromJson(const Json& value);  // throws JsonError on a missing or non-number key
    bool operator==(const Ping&) const = default;
};

// The phone's answer: the ping's stamp echoed, and the phone's link clock when the ping arrived
// and when the answer left. JSON {"sentAt", "receivedAt", "repliedAt"}.
struct Pong {
    double sentAt = 0;
    double receivedAt = 0;
    double repliedAt = 0;

    Json toJson() const;
    static Pong fromJson(const Json& value);  // throws JsonError on a missing or non-number key
    bool operator==(const Pong&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::Ping> {
    std::size_t operator()(const quillaro::Ping& p) const noexcept;
};
template <>
struct std::hash<quillaro::Pong> {
    std::size_t operator()(const quillaro::Pong& p) const noexcept;
};
