#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quillaro/platform/Json.h"

namespace quillaro {

// A calendar date and wall-clock time (proleptic Gregorian calendar).
struct LocalTime {
    std::int64_t year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalTime&) const = default;
};

// A time zone: the process's local one, or one named by its IANA identifier.
class TimeZone {
public:
    // The local time zone as the environment sets it at the moment of each conversion: TZ when
    // set, else /etc/localtime.
    static TimeZone current();
    // "Europe/Berlin", "UTC", ...; nothing for an identifier no time zone has.
    static std::optional<TimeZone> named(std::string_view identifier);

    // The wall-clock time in this zone at an instant, to the whole second (earlier instants round
    // down, so 12:00:00.9 is 12:00:00).
    LocalTime localTime(Date at) const;

    // The IANA identifier; empty for the current zone.
    const std::string& identifier() const { return identifier_; }

private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;
};

}  // namespace quillaro
