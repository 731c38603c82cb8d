/*
 * Converts an instant to calendar fields, either in the system's zone through the C library or in
 * a named zone through ICU. An empty identifier stands for the system's zone, and named() refuses
 * it, so the two cannot be confused. For a named zone the offset is added to the seconds and
 * civil() does the calendar arithmetic.
 */
#include "quillaro/core/TimeZone.h"

#include <ctime>
#include <memory>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace quillaro {
namespace {

// Rounds down where C++ division rounds towards zero. Second -1 must fall on day -1 at 23:59:59,
// not on day 0 with a negative time.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 to a proleptic Gregorian date.
LocalTime civil(std::int64_t seconds) {
    const std::int64_t days = floorDiv(seconds, 86400);
    const std::int64_t secondOfDay = seconds - days * 86400;
    // Counts days from 0000-03-01 instead. With years starting in March, the leap day comes last
    // and does not shift the months; 146097 days make a 400-year cycle.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    LocalTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    // Month 0 is March, so 10 and 11 are January and February of the next calendar year. Day 0
    // gives mp 10 and doy 306, hence 1 January, and year 369 + 1600 + 1 = 1970.
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = yoe + era * 400 + (t.month <= 2 ? 1 : 0);
    t.hour = int(secondOfDay / 3600);
    t.minute = int(secondOfDay / 60 % 60);
    t.second = int(secondOfDay % 60);
    return t;
}

std::int64_t wholeSeconds(Date at) {
    return std::chrono::floor<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

TimeZone TimeZone::current() { return TimeZone(std::string()); }

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    if (identifier.empty()) return std::nullopt;
    const auto id = icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), std::int32_t(identifier.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    // ICU answers an unrecognised name with its unknown zone rather than null, so that has to be
    // tested too.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
    return TimeZone(std::string(identifier));
}

LocalTime TimeZone::localTime(Date at) const {
    const std::int64_t seconds = wholeSeconds(at);
    if (identifier_.empty()) {
        // tzset() so that a TZ changed since the last conversion is honoured.
        tzset();
        const std::time_t t = std::time_t(seconds);
        std::tm tm{};
        if (localtime_r(&t, &tm)) {
            return LocalTime{std::int64_t(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                             tm.tm_sec};
        }
        // localtime_r fails when the year does not fit its field; the result is then in UTC.
        return civil(seconds);
    }
    const auto id = icu::UnicodeString::fromUTF8(
        icu::StringPiece(identifier_.data(), std::int32_t(identifier_.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(double(seconds) * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) raw = dst = 0;
    // Both offsets are in milliseconds: New York in summer has -18000000 and 3600000, which makes
    // -14400 seconds.
    return civil(seconds + (std::int64_t(raw) + dst) / 1000);
}

}  // namespace quillaro
