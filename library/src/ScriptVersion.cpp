/*
 * Converts between saved versions and the file names that carry their date and label, and counts
 * words. make() writes milliseconds since 1970, "__" and a cleaned label; parse() splits at the
 * first "__" and reads the number back. That number passes cNumber() for syntax, dateOfMillis()
 * for range and versionDateFromSeconds() for rounding, and each of them can answer with nothing.
 */
#include "quillaro/library/ScriptVersion.h"

#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "quillaro/core/Text.h"
#include "ScriptVersionDates.h"

namespace quillaro {

namespace {

// 10000-01-01 00:00 UTC in milliseconds since 1970.
constexpr double year10000Millis = 253402300800000.0;

// A number in the C library's syntax, the whole text and nothing else, read in the C locale
// whatever the process's locale is.
std::optional<double> cNumber(std::string_view text) {
    // strtod skips leading whitespace by itself, so it has to be refused beforehand.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    // This also refuses text with a null byte, where strtod stops short of the copied size. "inf"
    // and "nan" get through and are left to the isfinite() checks.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

// The "whitespaces" that labels are trimmed of: tab and the space separators, not line breaks.
constexpr std::array<std::string_view, 18> labelSpaces = {
    "\t", " ", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000"};

bool trimOneFront(std::string_view& s) {
    for (auto space : labelSpaces) {
        if (s.starts_with(space)) {
            s.remove_prefix(space.size());
            return true;
        }
    }
    return false;
}

bool trimOneBack(std::string_view& s) {
    for (auto space : labelSpaces) {
        if (s.ends_with(space)) {
            s.remove_suffix(space.size());
            return true;
        }
    }
    return false;
}

constexpr std::size_t maxLabelCharacters = 60;

std::string cleanedLabel(std::string_view label) {
    std::string joined;
    for (std::size_t i = 0; i < label.size();) {
        // Pairs are taken from left to right: "a___b" becomes "a-_b".
        if (label.compare(i, 2, "__") == 0) {
            joined += '-';
            i += 2;
        } else {
            joined += label[i++];
        }
    }
    std::string kept;
    const auto bounds = text::characterBoundaries(joined);
    for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
        const auto character = std::string_view(joined).substr(bounds[c], bounds[c + 1] - bounds[c]);
        if (character == "/" || character == ":" || text::isLineBreak(character)) continue;
        kept += character;
    }
    std::string_view trimmed = kept;
    while (trimOneFront(trimmed)) {
    }
    while (trimOneBack(trimmed)) {
    }
    if (trimmed.empty()) return "Manual save";
    const auto characters = text::characterBoundaries(trimmed);
    // The boundaries hold the start of each character plus the end of the text, so their number is
    // one more than the characters. Entry 60 is where the 61st character begins, and cutting there
    // keeps 60 whole characters.
    if (characters.size() - 1 > maxLabelCharacters) {
        trimmed = trimmed.substr(0, characters[maxLabelCharacters]);
    }
    return std::string(trimmed);
}

}  // namespace

std::optional<Date> versionDateFromSeconds(double seconds) {
    // Beyond this a Date's 64-bit nanoseconds overflow.
    constexpr double maxSeconds = 9.0e9;
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxSeconds) return std::nullopt;
    const auto micros = std::chrono::microseconds(std::llround(seconds * 1e6));
    return Date(std::chrono::duration_cast<Date::duration>(micros));
}

namespace VersionFilename {

// Zero and negative values are refused here because versionDateFromSeconds() accepts them. Its own
// limit of 9.0e9 seconds is 9.0e12 milliseconds, far below year10000Millis, so later dates give
// nothing as well.
std::optional<Date> dateOfMillis(double millis) {
    if (!std::isfinite(millis) || millis <= 0 || millis >= year10000Millis) return std::nullopt;
    return versionDateFromSeconds(millis / 1000.0);
}

std::optional<Date> parseMillisStem(std::string_view stem) {
    const auto millis = cNumber(stem);
    if (!millis) return std::nullopt;
    return dateOfMillis(*millis);
}

// "1700000000123__Draft.txt" has its separator at 13, giving the date 1700000000.123 seconds and
// the label "Draft". A name with no separator or an empty label is refused.
std::optional<Parsed> parse(std::string_view filename) {
    if (!filename.ends_with(".txt")) return std::nullopt;
    const auto stem = filename.substr(0, filename.size() - 4);
    const auto separator = stem.find("__");
    if (separator == std::string_view::npos) return std::nullopt;
    const auto label = stem.substr(separator + 2);
    if (label.empty()) return std::nullopt;
    const auto date = parseMillisStem(stem.substr(0, separator));
    if (!date) return std::nullopt;
    return Parsed{*date, std::string(label)};
}

namespace {
constexpr std::string_view labelSuffix = ".label";
}

// "1700000000123.txt" becomes "1700000000123.txt.label", which no longer ends in .txt and so isn't
// taken for a version.
std::string labelFileName(std::string_view versionFile) { return std::string(versionFile) + std::string(labelSuffix); }

bool isLabelFileName(std::string_view name) { return name.ends_with(labelSuffix); }

std::int64_t millis(Date date) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

std::string make(std::int64_t millis, std::string_view label) {
    return std::to_string(millis) + "__" + cleanedLabel(label) + ".txt";
}

std::string make(Date date, std::string_view label) { return make(millis(date), label); }

}  // namespace VersionFilename

// Counts the steps from whitespace to anything else: "two  words" has one at "t" and one at "w",
// which makes 2 however wide the gap is.
std::int64_t versionWordCount(std::string_view text) {
    const auto bounds = text::characterBoundaries(text);
    std::int64_t words = 0;
    bool inWord = false;
    for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
        const bool space = text::isWhitespace(text.substr(bounds[c], bounds[c + 1] - bounds[c]));
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

}  // namespace quillaro
