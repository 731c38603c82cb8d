/*
 * Turns one written word into a list of plain lower-case tokens, so that different spellings of
 * the same thing come out alike. Control runs through matchTokens, which tries a decimal number
 * first, then normalises the word and tries it as an integer or year, as a contraction and as a
 * hyphenated compound, whose pieces go through the same steps again. Normalising has a byte-wise
 * path for ASCII and an ICU path for other text, which also removes diacritics and width variants.
 * Apart from the constant tables no state is shared between calls.
 */
#include "quillaro/core/WordNormaliser.h"

#include <array>
#include <limits>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "quillaro/core/Text.h"

namespace quillaro {
namespace {

constexpr std::array<const char*, 20> ones = {
    "zero",    "one",     "two",       "three",    "four",     "five",    "six",
    "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. The first two entries are never read, because values below twenty
// come from ones.
constexpr std::array<const char*, 10> tens = {"", "", "twenty", "thirty", "forty",
                                              "fifty", "sixty", "seventy", "eighty", "ninety"};

struct Scale {
    std::uint64_t value;
    const char* word;
};
// Largest first: appendNumberWords takes the first scale that is not above the value, so another
// order would read a million as a thousand thousand.
constexpr std::array<Scale, 3> scales = {
    {{1'000'000'000, "billion"}, {1'000'000, "million"}, {1'000, "thousand"}}};

bool isASCII(std::string_view s) {
    // The bytes are read as unsigned because plain char may be signed, and then no byte would
    // reach 0x80.
    for (unsigned char b : s)
        if (b >= 0x80) return false;
    return true;
}

bool isASCIIDigit(char c) { return c >= '0' && c <= '9'; }
bool isASCIIAlnum(char c) {
    return isASCIIDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLetter(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }
// Wider than decimal digits: fractions, superscripts and CJK numerals have a numeric type too.
bool isNumber(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
// Tests the general category, whereas isLetter tests the Alphabetic property. The two can differ:
// the combining acute accent U+0301 is a mark and passes here, but is not alphabetic.
bool isAlphanumericForTrimming(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Characters of a word as views into it.
std::vector<std::string_view> characterViews(std::string_view s) {
    const auto b = text::characterBoundaries(s);
    std::vector<std::string_view> out;
    // Relies on at least one boundary being returned, even for empty text; with none, size() - 1
    // would wrap to a huge number.
    out.reserve(b.size() - 1);
    for (std::size_t i = 0; i + 1 < b.size(); ++i) out.push_back(s.substr(b[i], b[i + 1] - b[i]));
    return out;
}

// A run of ASCII digits as a signed 64-bit value, or nothing (empty, other characters, too big).
std::optional<std::uint64_t> decimalInteger(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // The result type is unsigned, but the ceiling is the signed maximum, 9223372036854775807.
    constexpr std::uint64_t limit = std::numeric_limits<std::int64_t>::max();
    std::uint64_t v = 0;
    for (char c : s) {
        if (!isASCIIDigit(c)) return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so v cannot overflow. With v at 922337203685477580, a next
        // digit of 7 still fits, while 8 lowers the quotient to 922337203685477579 and the number
        // is refused.
        if (v > (limit - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// Works by recursion on quotient and remainder, both smaller than v, so it ends. 12345 gives 12
// and "thousand", then 345: twelve thousand three hundred forty five. Zero remainders are skipped,
// so "zero" appears only when the value itself is 0. Above 999 billion the count of billions is
// spelled out in the same way, as in "two thousand billion".
void appendNumberWords(std::uint64_t v, std::vector<std::string>& out) {
    if (v < 20) {
        out.emplace_back(ones[v]);
    } else if (v < 100) {
        out.emplace_back(tens[v / 10]);
        if (v % 10 != 0) out.emplace_back(ones[v % 10]);
    } else if (v < 1000) {
        out.emplace_back(ones[v / 100]);
        out.emplace_back("hundred");
        if (v % 100 != 0) appendNumberWords(v % 100, out);
    } else {
        for (const auto& scale : scales) {
            if (v < scale.value) continue;
            appendNumberWords(v / scale.value, out);
            out.emplace_back(scale.word);
            if (v % scale.value != 0) appendNumberWords(v % scale.value, out);
            return;
        }
    }
}

// Leading and trailing characters that are not letters, marks or numbers removed.
std::string_view trimmedToAlphanumerics(std::string_view w) {
    if (isASCII(w)) {
        std::size_t first = 0, last = w.size();
        while (first < last && !isASCIIAlnum(w[first])) ++first;
        while (last > first && !isASCIIAlnum(w[last - 1])) --last;
        return w.substr(first, last - first);
    }
    const auto chars = characterViews(w);
    std::size_t first = 0, last = chars.size();
    // The first scalar decides for the whole character, so a letter is kept or dropped together
    // with its combining marks.
    auto keep = [&](std::size_t i) { return isAlphanumericForTrimming(text::firstScalar(chars[i])); };
    while (first < last && !keep(first)) ++first;
    while (last > first && !keep(last - 1)) --last;
    // When nothing is kept, first has reached chars.size(), and chars[first] below would be out of
    // range.
    if (first == last) return {};
    // The characters are views into w, so subtracting pointers gives byte offsets, and the result
    // is again a view that needs the caller's text to stay alive.
    const auto start = static_cast<std::size_t>(chars[first].data() - w.data());
    const auto end = static_cast<std::size_t>(chars[last - 1].data() + chars[last - 1].size() - w.data());
    return w.substr(start, end - start);
}

void appendUTF8(std::string& out, UChar32 c) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    // The macro does no bounds check; U8_MAX_LENGTH is room enough for any one code point.
    U8_APPEND_UNSAFE(buffer, length, c);
    out.append(buffer, static_cast<std::size_t>(length));
}

// Diacritics removed (canonical decomposition without its non-spacing marks), wide and narrow
// forms made ordinary, then the Unicode default lower-case mapping.
std::string foldAndLowercase(std::string_view w) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Without the ICU data the word is still lower-cased, but its diacritics and width forms stay.
    if (U_FAILURE(status)) return text::lowercased(w);

    std::string out;
    out.reserve(w.size());
    // The simple lower-case mapping is the full one except for these two (the dotted capital I,
    // and the capital sigma, which depends on its place in the word).
    bool needsFullMapping = false;
    // Takes code points that are already decomposed. Non-spacing marks vanish here, which is what
    // removes the accents.
    auto append = [&](UChar32 c) {
        if (u_charType(c) == U_NON_SPACING_MARK) return;
        if (c == 0x0130 || c == 0x03A3) {
            needsFullMapping = true;
            appendUTF8(out, c);
        } else {
            appendUTF8(out, u_tolower(c));
        }
    };
    const auto* s = reinterpret_cast<const uint8_t*>(w.data());
    const auto n = static_cast<int32_t>(w.size());
    icu::UnicodeString decomposition;
    for (int32_t i = 0; i < n;) {
        // ASCII has no decomposition, so these bytes skip the ICU lookups.
        if (s[i] < 0x80) {
            const char c = static_cast<char>(s[i++]);
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        // U8_NEXT reports ill-formed bytes as a negative value; they become the replacement
        // character, so the property lookups below get a real code point.
        if (c < 0) c = 0xFFFD;
        const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        if (type == U_DT_WIDE || type == U_DT_NARROW) {
            // Only the width mapping itself: the full compatibility decomposition would go on to
            // turn a half-width Hangul letter into a conjoining jamo, which combines into
            // syllables with its neighbours.
            icu::UnicodeString ordinary;
            if (nfkd->getRawDecomposition(c, ordinary)) {
                // A full-width A (U+FF21) becomes a plain A here, and append then lower-cases it.
                c = ordinary.char32At(0);
            }
        }
        // An e with acute accent (U+00E9) gives e and U+0301, and append keeps just the e. A false
        // return means the character has no decomposition and goes through as it is.
        if (nfd->getDecomposition(c, decomposition)) {
            for (int32_t k = 0; k < decomposition.length();) {
                const UChar32 d = decomposition.char32At(k);
                // Code points outside the basic plane take two UTF-16 units, so the step depends
                // on d.
                k += U16_LENGTH(d);
                append(d);
            }
        } else {
            append(c);
        }
    }
    // A capital sigma was copied unchanged, so the full mapping still sees it among its neighbours
    // and can choose the final form at the end of a word.
    return needsFullMapping ? text::lowercased(out) : out;
}

void dropTrailingHyphens(std::string& s) {
    while (!s.empty() && s.back() == '-') s.pop_back();
}

}  // namespace

// Keys are spelled as normalisedWord leaves them, lower case without the apostrophe, so "it's" and
// "its" share an entry. The expansions are returned as they stand and are not looked up again:
// "weren't" gives "were", "not", although "were" is a key itself. Key lengths run from 2 to 8, and
// matchTokens relies on that range.
const std::unordered_map<std::string, std::vector<std::string>>& contractions() {
    // A function-local static: its one-time initialisation is thread-safe.
    static const std::unordered_map<std::string, std::vector<std::string>> table = {
        {"cant", {"cannot"}},           {"wont", {"will", "not"}},      {"dont", {"do", "not"}},
        {"isnt", {"is", "not"}},        {"arent", {"are", "not"}},      {"wasnt", {"was", "not"}},
        {"werent", {"were", "not"}},    {"hasnt", {"has", "not"}},      {"havent", {"have", "not"}},
        {"didnt", {"did", "not"}},      {"doesnt", {"does", "not"}},    {"couldnt", {"could", "not"}},
        {"wouldnt", {"would", "not"}},  {"shouldnt", {"should", "not"}}, {"its", {"it", "is"}},
        {"im", {"i", "am"}},            {"ive", {"i", "have"}},         {"ill", {"i", "will"}},
        {"id", {"i", "would"}},         {"youre", {"you", "are"}},      {"youve", {"you", "have"}},
        {"theyre", {"they", "are"}},    {"were", {"we", "are"}},        {"thats", {"that", "is"}},
        {"theres", {"there", "is"}},    {"whats", {"what", "is"}},      {"lets", {"let", "us"}},
        {"hes", {"he", "is"}},          {"shes", {"she", "is"}},        {"weve", {"we", "have"}},
        {"wed", {"we", "would"}},
    };
    return table;
}

std::vector<std::string> numberWords(std::uint64_t value) {
    std::vector<std::string> out;
    appendNumberWords(value, out);
    return out;
}

// Reads 1100 to 9999 in pairs of digits: 1985 is nineteen eighty five, 1905 is nineteen oh five
// and 1900 is nineteen hundred. Values outside that range are read as ordinary numbers, so 1066 is
// one thousand sixty six.
std::vector<std::string> yearWords(std::uint64_t value) {
    if (value < 1100 || value > 9999) return numberWords(value);
    const auto h = value / 100, r = value % 100;
    auto out = numberWords(h);
    if (r == 0) {
        out.emplace_back("hundred");
    } else if (r < 10) {
        out.emplace_back("oh");
        out.emplace_back(ones[r]);
    } else {
        appendNumberWords(r, out);
    }
    return out;
}

// Reads the whole part as a number and the fraction digit by digit: "1,234.50" gives one thousand
// two hundred thirty four point five zero. Returns nothing when the text is not such a number, so
// the caller can try other readings.
std::optional<std::vector<std::string>> decimalWords(std::string_view t) {
    if (t.find('.') == std::string_view::npos) return std::nullopt;
    std::string s;
    s.reserve(t.size());
    for (char c : t)
        if (c != ',') s.push_back(c);

    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '.') {
            // Empty pieces are left out, so ".5" and "3." have one piece and are refused below, as
            // is "1.2.3" with three. The pieces are views into s, which must not change from here
            // on.
            if (i > start) pieces.push_back(std::string_view(s).substr(start, i - start));
            start = i + 1;
        }
    }
    if (pieces.size() != 2) return std::nullopt;

    const auto whole = decimalInteger(pieces[0]);
    if (!whole) return std::nullopt;
    const auto fraction = characterViews(pieces[1]);
    for (auto c : fraction)
        if (!isNumber(text::firstScalar(c))) return std::nullopt;

    auto out = numberWords(*whole);
    out.emplace_back("point");
    for (auto c : fraction)
        if (c.size() == 1 && isASCIIDigit(c[0])) out.emplace_back(ones[static_cast<std::size_t>(c[0] - '0')]);
    return out;
}

// Keeps letters, numbers and inner hyphens, in lower case: "It's" becomes "its", "$1,000" becomes
// "1000" and "-well-known-" becomes "well-known". The result is empty if the word is punctuation
// alone.
std::string normalisedWord(std::string_view w) {
    std::string out;
    if (isASCII(w)) {
        // Folding changes no ASCII text, and every ASCII character is one byte (a CR LF pair is
        // dropped either way).
        out.reserve(w.size());
        for (char c : w) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if ((c >= 'a' && c <= 'z') || isASCIIDigit(c))
                out.push_back(c);
            else if (c == '-' && !out.empty())
                out.push_back(c);
        }
        dropTrailingHyphens(out);
        return out;
    }
    const std::string lower = foldAndLowercase(w);
    for (auto c : characterViews(lower)) {
        if (c == ",") continue;
        const char32_t first = text::firstScalar(c);
        if (isLetter(first) || isNumber(first))
            out.append(c);
        else if (c == "-" && !out.empty())
            out.push_back('-');
    }
    dropTrailingHyphens(out);
    // Folding splits a Hangul syllable into its jamo, so the text is put into canonical form
    // before it is compared with anything.
    return text::canonicalForm(out);
}

std::vector<std::string> matchTokens(std::string_view w) {
    // Must come before normalising, which drops the point and would turn "3.14" into 314. Trimming
    // first lets "($3.50)" through as "3.50".
    if (auto decimal = decimalWords(trimmedToAlphanumerics(w))) return *decimal;

    std::string n = normalisedWord(w);
    if (n.empty()) return {};
    if (isASCIIDigit(n[0])) {
        // The length is that of the text, not the value: "0042" has four digits, but yearWords
        // reads its value 42 as an ordinary number. "3rd" and "10-12" are not integers and fall
        // through to the steps below.
        if (auto v = decimalInteger(n)) return n.size() == 4 ? yearWords(*v) : numberWords(*v);
    }
    // Spares longer and shorter words the lookup. A key outside these lengths would never be found
    // unless the bounds move too.
    if (n.size() >= 2 && n.size() <= 8) {  // the lengths of the contractions
        const auto& table = contractions();
        if (auto it = table.find(n); it != table.end()) return it->second;
    }
    std::vector<std::string> out;
    if (n.find('-') == std::string::npos) {
        out.push_back(std::move(n));
        return out;
    }

    std::size_t start = 0;
    // Running to i == n.size() closes the last piece. Pieces hold no hyphen, so the recursion goes
    // one level deep: "1990-95" gives nineteen ninety, then ninety five. Doubled hyphens leave
    // empty pieces, which are skipped.
    for (std::size_t i = 0; i <= n.size(); ++i) {
        if (i == n.size() || n[i] == '-') {
            if (i > start)
                for (auto& t : matchTokens(std::string_view(n).substr(start, i - start)))
                    out.push_back(std::move(t));
            start = i + 1;
        }
    }
    return out;
}

}  // namespace quillaro
