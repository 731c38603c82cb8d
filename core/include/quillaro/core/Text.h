#pragma once

// Unicode text helpers on UTF-8 strings, the one place the core model meets ICU.
//
// "Characters" are extended grapheme clusters (a carriage return and line feed pair is one).
// Character classes are judged on a character's first Unicode scalar. Everything here is
// locale-independent and safe to call from several threads at once. Ill-formed UTF-8 reads as
// U+FFFD, one replacement per maximal ill-formed subsequence.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillaro::text {

// Byte offsets at which characters start, followed by text.size(): {0} for the empty text,
// so character i is text.substr(b[i], b[i + 1] - b[i]).
std::vector<std::size_t> characterBoundaries(std::string_view text);
// The characters of the text, in order.
std::vector<std::string> characters(std::string_view text);
std::size_t characterCount(std::string_view text);

// The first Unicode scalar of the text; U+FFFD when it starts ill-formed, 0 for the empty text.
char32_t firstScalar(std::string_view text);

// White_Space property (line breaks, tabs, spaces, no-break spaces, ...).
bool isWhitespace(char32_t scalar);
// U+000A..U+000D, U+0085, U+2028, U+2029.
bool isLineBreak(char32_t scalar);
// The same, judged on the first scalar of a character; false for the empty text.
inline bool isWhitespace(std::string_view character) {
    return !character.empty() && isWhitespace(firstScalar(character));
}
inline bool isLineBreak(std::string_view character) {
    return !character.empty() && isLineBreak(firstScalar(character));
}

// The text without its leading and trailing whitespace characters.
std::string trimmingWhitespace(std::string_view text);

// Number of UTF-16 code units of the text.
std::size_t utf16Length(std::string_view text);
std::u16string toUTF16(std::string_view text);
std::string fromUTF16(std::u16string_view text);

// Canonical equivalence: "é" precomposed equals "e" followed by U+0301.
bool canonicallyEqual(std::string_view a, std::string_view b);
// The canonical composition (NFC): canonically equal texts have byte-equal forms.
std::string canonicalForm(std::string_view text);

// Unicode default case folding, for caseless comparison ("Straße" and "STRASSE" fold alike).
std::string foldCase(std::string_view text);
// Unicode default lower-case mapping (no locale: "I" is always "i").
std::string lowercased(std::string_view text);

}  // namespace quillaro::text
