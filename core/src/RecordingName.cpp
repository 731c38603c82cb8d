/*
 * Builds file names for recordings from a script's name and the local time, and tidies names typed
 * by the user. Both paths go through safe(), which removes characters unfit for file names and
 * limits the length. A separate check recognises names that end in the automatic time stamp.
 */
#include "quillaro/core/RecordingName.h"

#include <cstdio>
#include <memory>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "NameText.h"

namespace quillaro {
namespace {

constexpr std::u32string_view unsafeCharacters = U"/\\:?%*|\"<>";

bool isUnsafe(char32_t c) {
    if (unsafeCharacters.find(c) != std::u32string_view::npos) return true;
    // Control and format characters are invisible, so they are replaced as well.
    const auto type = u_charType(UChar32(c));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

// "yyyy-MM-dd 'at' HH.mm.ss", ASCII digits whatever the locale.
std::string stamp(const LocalTime& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d at %02d.%02d.%02d", static_cast<long long>(t.year),
                  t.month, t.day, t.hour, t.minute, t.second);
    return buffer;
}

// Compiled on the first call and shared afterwards; each check makes its own matcher. Null if
// compiling failed.
const icu::RegexPattern* automaticStamp() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(R"( \d{4}-\d{2}-\d{2} at \d{2}\.\d{2}\.\d{2}$)"), 0, status));
        return U_SUCCESS(status) ? std::move(p) : nullptr;
    }();
    return pattern.get();
}

}  // namespace

std::string_view fileExtension(RecordingName::Kind kind) { return kind == RecordingName::Kind::video ? "mov" : "m4a"; }

std::string RecordingName::file(const std::optional<std::string>& script, Date at, const TimeZone& timeZone,
                                Kind kind) {
    std::string base = "Cueline ";
    if (script) {
        // A script name with nothing usable left falls back to the same base as no script.
        if (std::string s = safe(*script); !s.empty()) base = s + " ";
    }
    return base + stamp(timeZone.localTime(at)) + "." + std::string(fileExtension(kind));
}

std::string RecordingName::safe(std::string_view text) {
    // Replacing comes before collapsing, so the spaces it puts in are merged too: "a / b" becomes
    // "a b".
    const std::string replaced = nametext::replacingScalars(text, isUnsafe);
    const std::string cut = nametext::firstCharacters(nametext::collapsingWhiteSpace(replaced), characterLimit);
    // Trimming comes last because either cut can leave a space at the end. The limits cover this
    // part alone, before a stamp or extension is added.
    return nametext::trimmingSpacesAndTabs(nametext::fittingBytes(cut, byteLimit));
}

// The pattern is anchored at the end, so the name must come without its extension. Failures in the
// matcher count as no match.
bool RecordingName::isAutomatic(std::string_view name) {
    const icu::RegexPattern* pattern = automaticStamp();
    if (!pattern) return false;
    const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), std::int32_t(name.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status)) return false;
    const bool found = matcher->find(0, status);
    return U_SUCCESS(status) && found;
}

// The extension is given without its dot. Nullopt means nothing usable was typed.
std::optional<std::string> RecordingName::renamed(std::string_view typed, std::string_view keeping) {
    const std::string s = safe(typed);
    if (s.empty()) return std::nullopt;
    return s + "." + std::string(keeping);
}

}  // namespace quillaro
