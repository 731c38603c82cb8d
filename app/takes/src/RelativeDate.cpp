/*
 * Words the distance between two moments in a given language, using the largest calendar unit that
 * differs. The constructor prepares an ICU formatter and a calendar once, and format() uses them
 * for each date. Failures don't throw: they lead to a fallback locale, an offset of zero seconds
 * or an empty string.
 */
#include "quillaro/takes/RelativeDate.h"

#include <unicode/calendar.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>

#include <array>
#include <utility>

namespace quillaro {

namespace {

UDate millisecondsOf(Date date) {
    return UDate(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

icu::Locale localeOf(const std::string& identifier) {
    return identifier.empty() ? icu::Locale::getDefault() : icu::Locale(identifier.c_str());
}

}  // namespace

// Copies of a RelativeDate share one Parts, so format() must leave the calendar as it is and works
// on a clone.
struct RelativeDate::Parts {
    std::unique_ptr<icu::RelativeDateTimeFormatter> formatter;
    std::unique_ptr<icu::Calendar> calendar;
};

RelativeDate::RelativeDate(const std::string& locale, const std::string& timeZone) {
    const icu::Locale where = localeOf(locale);
    UErrorCode status = U_ZERO_ERROR;
    auto parts = std::make_shared<Parts>();
    parts->formatter = std::make_unique<icu::RelativeDateTimeFormatter>(where, nullptr, UDAT_STYLE_LONG,
                                                                        UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) {
        // ICU calls do nothing when handed a status that already failed, so it is cleared before
        // the root locale is tried.
        status = U_ZERO_ERROR;
        parts->formatter = std::make_unique<icu::RelativeDateTimeFormatter>(icu::Locale::getRoot(), status);
    }
    icu::TimeZone* zone = timeZone.empty() ? icu::TimeZone::detectHostTimeZone()
                                           : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone));
    status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone, so it must not be deleted here.
    parts->calendar.reset(icu::Calendar::createInstance(zone, where, status));
    // Without a calendar format() still works but finds no difference, leaving the offset at zero
    // seconds.
    if (U_FAILURE(status)) parts->calendar.reset();
    parts_ = std::move(parts);
}

RelativeDate::~RelativeDate() = default;
RelativeDate::RelativeDate(const RelativeDate&) = default;
RelativeDate& RelativeDate::operator=(const RelativeDate&) = default;

std::string RelativeDate::format(Date date, Date now) const {
    // Ordered from largest to smallest, since the first unit with a difference wins.
    static constexpr std::array<std::pair<UCalendarDateFields, URelativeDateTimeUnit>, 7> units{{
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
        {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
        {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
        {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    }};
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    if (parts_->calendar) {
        // Each difference moves the calendar on by the whole units found, so the next is the rest.
        std::unique_ptr<icu::Calendar> calendar(parts_->calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(millisecondsOf(now), status);
        const UDate target = millisecondsOf(date);
        for (const auto& [field, named] : units) {
            // Counts whole units, negative for the past. For a date 90 minutes ago, year to day
            // give 0 and the hour gives -1; the other 30 minutes are dropped. Days are full ones
            // too: 23 hours ago is normally -23 hours, even across midnight.
            const std::int32_t difference = calendar->fieldDifference(target, field, status);
            if (U_FAILURE(status)) break;
            if (difference != 0) {
                offset = difference;
                unit = named;
                break;
            }
        }
    }
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    parts_->formatter->format(offset, unit, text, status);
    std::string result;
    if (U_SUCCESS(status)) text.toUTF8String(result);
    return result;
}

}  // namespace quillaro
