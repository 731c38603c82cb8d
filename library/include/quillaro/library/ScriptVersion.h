#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quillaro/platform/Json.h"

namespace quillaro {

// One saved version of a script: its file's name (unique within the script), save time, label
// and word count.
struct ScriptVersion {
    std::string id;
    Date date;
    std::string label;
    std::int64_t words = 0;

    bool operator==(const ScriptVersion&) const = default;
};

// The names of version files: the current form "<millis>.txt" and the older form
// "<millis>__<label>.txt", which is still read.
namespace VersionFilename {

struct Parsed {
    Date date;
    std::string label;
    bool operator==(const Parsed&) const = default;
};

// An older-form name; nothing for anything else, or for a time that is not a sane date.
std::optional<Parsed> parse(std::string_view filename);
// A current-form name's time; nothing when the stem is not a number or not a sane date.
std::optional<Date> parseMillisStem(std::string_view stem);
std::string make(Date date, std::string_view label);
std::string make(std::int64_t millis, std::string_view label);
// The side file that holds a version's label until the index has its row: "<file>.label".
std::string labelFileName(std::string_view versionFile);
bool isLabelFileName(std::string_view name);
// Whole milliseconds since 1970, truncated toward zero.
std::int64_t millis(Date date);
// The date of a time in milliseconds when it lies after 1970 and before the year 10000 (and
// within what a Date holds); nothing for NaN, infinities and everything outside.
std::optional<Date> dateOfMillis(double millis);

}  // namespace VersionFilename

// The number of maximal runs of characters that are not whitespace.
std::int64_t versionWordCount(std::string_view text);

}  // namespace quillaro
