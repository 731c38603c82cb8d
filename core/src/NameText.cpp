/*
 * Rebuilds or cuts UTF-8 names. Two helpers decode the text scalar by scalar and write it anew,
 * which also replaces ill-formed bytes; the others return a piece of the input unchanged. The
 * cutting helpers rely on a sorted list of character boundaries, given as byte offsets.
 */
#include "NameText.h"

#include <unicode/utf8.h>

#include "quillaro/core/Text.h"

namespace quillaro::nametext {
namespace {

template <class F>
void forEachScalar(std::string_view text, F&& visit) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves i past what it read, so the loop advances even on ill-formed bytes, for
        // which c is negative.
        U8_NEXT(s, i, length, c);
        visit(c < 0 ? char32_t(0xFFFD) : char32_t(c));
    }
}

void append(std::string& out, char32_t c) {
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::int32_t n = 0;
    // Only scalars that U8_NEXT produced get here, so the unchecked form is safe.
    U8_APPEND_UNSAFE(buffer, n, UChar32(c));
    out.append(reinterpret_cast<const char*>(buffer), std::size_t(n));
}

}  // namespace

std::string replacingScalars(std::string_view text, const std::function<bool(char32_t)>& replace) {
    std::string out;
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t c) {
        if (replace(c)) out.push_back(' ');
        else append(out, c);
    });
    return out;
}

std::string collapsingWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    forEachScalar(text, [&](char32_t c) {
        if (text::isWhitespace(c)) {
            // A space is only noted here and written once a further visible scalar arrives. White
            // space at the start finds out empty and white space at the end is never followed by
            // anything, so both vanish: "  a  b " becomes "a b".
            pendingSpace = !out.empty();
            return;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        append(out, c);
    });
    return out;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    const auto boundaries = text::characterBoundaries(text);
    // The boundaries include both 0 and the end, so there is one more of them than there are
    // characters.
    if (boundaries.size() - 1 <= count) return std::string(text);
    return std::string(text.substr(0, boundaries[count]));
}

std::string fittingBytes(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    std::size_t end = 0;
    // The last boundary within the limit wins. With boundaries 0, 3, 7 and a limit of 5, end stops
    // at 3.
    for (std::size_t b : text::characterBoundaries(text)) {
        if (b > bytes) break;
        end = b;
    }
    if (end == 0) {
        // A first character longer than the limit (a letter under hundreds of marks) is cut
        // between its scalars rather than losing the whole text.
        end = bytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return std::string(text.substr(0, end));
}

std::string trimmingSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Without this return, a text of only blanks would pass npos to substr, which throws.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace quillaro::nametext
