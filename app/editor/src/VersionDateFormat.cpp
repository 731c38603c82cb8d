/*
 * Turns a date into text with a medium date and a short time through ICU, for a given locale and
 * time zone or the host's own. The formatter is set up once in the constructor and reused by
 * format().
 */
#include "quillaro/editor/VersionDateFormat.h"

#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include <chrono>

namespace quillaro {

struct VersionDateFormat::Parts {
    std::unique_ptr<icu::DateFormat> format;
};

VersionDateFormat::VersionDateFormat(const std::string& locale, const std::string& timeZone)
    : parts_(std::make_unique<Parts>()) {
    const icu::Locale where = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    parts_->format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, where));
    // ICU can fail to make a formatter for a locale. The root locale is tried next, and if that
    // fails too, format() returns an empty string.
    if (!parts_->format) {
        parts_->format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort,
                                                                     icu::Locale::getRoot()));
    }
    if (parts_->format) {
        // The formatter takes ownership of the zone passed to it.
        parts_->format->adoptTimeZone(timeZone.empty() ? icu::TimeZone::detectHostTimeZone()
                                                       : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    }
}

VersionDateFormat::~VersionDateFormat() = default;

std::string VersionDateFormat::format(Date date) const {
    if (!parts_->format) return {};
    // UDate counts milliseconds since the epoch, so finer parts are cut off: 1500.9 ms becomes
    // 1500.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    parts_->format->format(UDate(millis), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

const VersionDateFormat& VersionDateFormat::shared() {
    static const VersionDateFormat format;
    return format;
}

}  // namespace quillaro
