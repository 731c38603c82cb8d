/*
 * Handles UTF-8 text by user-perceived characters (grapheme clusters), and converts, normalises
 * and folds it with ICU. Counting, splitting and trimming all rest on characterBoundaries, which
 * settles simple text by itself and hands only the context-dependent stretches to ICU. ASCII takes
 * shortcuts throughout. Ill-formed bytes are read as U+FFFD where the code decodes scalars itself,
 * and a failing ICU call is thrown as an Error.
 */
#include "quillaro/core/Text.h"

#include "quillaro/platform/Error.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace quillaro::text {
namespace {

bool isASCII(unsigned char b) { return b < 0x80; }

bool allASCII(std::string_view s) {
    for (unsigned char b : s)
        if (!isASCII(b)) return false;
    return true;
}

void check(UErrorCode status, const char* what) {
    // ICU fails here only when memory runs out or its data is missing.
    if (U_FAILURE(status))
        throw Error(std::string("Text could not be processed (") + what + ": " + u_errorName(status) + ").");
}

// One character break iterator per thread: creating one is costly, sharing one is not safe.
icu::BreakIterator& characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        check(status, "character break iterator");
        return it;
    }();
    return *iterator;
}

// Appends the boundaries inside text[start, end) (start excluded, end included); both ends must
// be boundaries of the whole text.
void appendICUBoundaries(std::string_view text, std::size_t start, std::size_t end,
                         std::vector<std::size_t>& out) {
    // The iterator sees only this slice, so a long text with one accented word costs ICU only that
    // word.
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data() + start, static_cast<int64_t>(end - start), &status);
    check(status, "text for segmentation");
    icu::BreakIterator& it = characterIterator();
    it.setText(&ut, status);
    // The iterator keeps its own shallow clone of the UText, so this handle can be closed now,
    // before check may throw. The clone still points at the caller's bytes, which is why each use
    // of the shared iterator must begin with setText.
    utext_close(&ut);
    check(status, "segmentation");
    // Iteration starts at offset 0, which next() does not report, so the start is left out. Over
    // UTF-8 the offsets count bytes of the slice, and adding start turns them into offsets of the
    // whole text.
    for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next())
        out.push_back(start + static_cast<std::size_t>(b));
}

// Grapheme cluster break classes as far as the context-free rules need them.
enum class BreakClass : uint8_t { other, cr, lf, control, complex };

BreakClass classOf(UChar32 c) {
    // ASCII is classified without a property lookup; 0x7F is a control, like the codes below 0x20.
    if (c < 0x80) {
        if (c >= 0x20 && c < 0x7F) return BreakClass::other;
        return c == '\r' ? BreakClass::cr : c == '\n' ? BreakClass::lf : BreakClass::control;
    }
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER: return BreakClass::other;
    case U_GCB_CONTROL: return BreakClass::control;
    case U_GCB_CR: return BreakClass::cr;
    case U_GCB_LF: return BreakClass::lf;
    // Marks, joiners, regional indicators, Hangul parts and the rest: whether they attach depends
    // on their neighbours.
    default: return BreakClass::complex;
    }
}

enum class Junction { breaks, joins, depends };

// CR LF joins; a break always falls next to other controls (GB3 to GB5) and between two
// scalars that no rule joins (GB999); everything else depends on context.
Junction junction(BreakClass a, BreakClass b) {
    if (a == BreakClass::cr && b == BreakClass::lf) return Junction::joins;
    auto isControl = [](BreakClass k) { return k == BreakClass::cr || k == BreakClass::lf || k == BreakClass::control; };
    if (isControl(a) || isControl(b)) return Junction::breaks;
    if (a == BreakClass::other && b == BreakClass::other) return Junction::breaks;
    return Junction::depends;
}

const icu::Normalizer2& nfc() {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    check(status, "NFC normaliser");
    return *n;
}

}  // namespace

// Returns the byte offsets of all character boundaries, including 0 and the end, so n characters
// give n + 1 entries and empty text gives just 0. Callers rely on this when they subtract 1 from
// the size. Example: a, b, CR, LF gives 0, 1, 2, 4, because CR LF is one character.
std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> out;
    out.reserve(text.size() + 1);
    out.push_back(0);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    if (n == 0) return out;

    // Walk the scalars and settle each junction by the rules that need no context; only
    // stretches with marks, joiners, flags, Hangul and the like go through ICU.
    int32_t next = 0;
    auto decode = [&](int32_t& i) {
        if (s[i] < 0x80) return classOf(s[i++]);
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        // U8_NEXT yields a negative value for ill-formed bytes and still advances, so the walk
        // ends on any input.
        return classOf(c < 0 ? 0xFFFD : c);
    };
    BreakClass previous = decode(next);
    std::size_t settled = 0;  // the last boundary known for sure
    bool unsettled = false;   // whether a junction after it needs the full rules
    while (next < n) {
        const auto at = static_cast<std::size_t>(next);
        const BreakClass current = decode(next);
        switch (junction(previous, current)) {
        case Junction::breaks:
            // ICU reports the end of the stretch too, so at is not added a second time. The slice
            // is valid for it because both settled and at are certain boundaries.
            if (unsettled) appendICUBoundaries(text, settled, at, out);
            else out.push_back(at);
            settled = at;
            unsettled = false;
            break;
        // No boundary is recorded and settled stays put, so the character simply goes on growing.
        case Junction::joins:
            break;
        case Junction::depends:
            unsettled = true;
            break;
        }
        previous = current;
    }
    // The end of the text is always a boundary, and closes an open stretch. Example: e, U+0301, x
    // takes 4 bytes and both junctions depend on context, so ICU gets bytes 0 to 4 and adds 3 and
    // 4.
    if (unsettled) appendICUBoundaries(text, settled, text.size(), out);
    else out.push_back(text.size());
    return out;
}

std::vector<std::string> characters(std::string_view text) {
    const auto b = characterBoundaries(text);
    std::vector<std::string> out;
    out.reserve(b.size() - 1);
    for (std::size_t i = 0; i + 1 < b.size(); ++i) out.emplace_back(text.substr(b[i], b[i + 1] - b[i]));
    return out;
}

std::size_t characterCount(std::string_view text) { return characterBoundaries(text).size() - 1; }

// Returns 0 for empty text, which is also what a leading NUL character gives.
char32_t firstScalar(std::string_view text) {
    if (text.empty()) return 0;
    if (isASCII(static_cast<unsigned char>(text[0]))) return static_cast<char32_t>(text[0]);
    int32_t i = 0;
    UChar32 c = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    // A scalar takes at most four bytes in UTF-8, so no more are looked at, and the length fits 32
    // bits however long the text is.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), 4));
    U8_NEXT(s, i, length, c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

bool isWhitespace(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string trimmingWhitespace(std::string_view text) {
    const auto b = characterBoundaries(text);
    // Whole characters are dropped, so the cut cannot fall inside one. If all are whitespace,
    // first meets last and the result is empty; empty text starts in that state.
    std::size_t first = 0;
    std::size_t last = b.size() - 1;  // characters [first, last) remain
    auto ws = [&](std::size_t i) { return isWhitespace(text.substr(b[i], b[i + 1] - b[i])); };
    while (first < last && ws(first)) ++first;
    while (last > first && ws(last - 1)) --last;
    return std::string(text.substr(b[first], b[last] - b[first]));
}

std::size_t utf16Length(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    std::size_t units = 0;
    int32_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            ++units;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        // Scalars above U+FFFF need a surrogate pair. An ill-formed sequence comes back negative
        // and counts 1, matching the single U+FFFD that toUTF16 writes, so the length equals the
        // size of its result.
        units += (c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

std::u16string toUTF16(std::string_view text) {
    std::u16string out;
    // Enough for any input: a scalar of one to three bytes becomes one unit, and one of four bytes
    // becomes two.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        if (c < 0) c = 0xFFFD;
        if (c > 0xFFFF) {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string fromUTF16(std::u16string_view text) {
    std::string out;
    // The false argument says the text is not NUL-terminated, and the constructor only aliases it,
    // so nothing is copied before the conversion. Unpaired surrogates come out as U+FFFD.
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

std::string canonicalForm(std::string_view text) {
    // ASCII text is already in composed form (NFC).
    if (allASCII(text)) return std::string(text);
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    nfc().normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                        nullptr, status);
    check(status, "canonical composition");
    return out;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two ASCII texts are their own canonical forms, so differing bytes settle the answer without
    // normalising.
    if (allASCII(a) && allASCII(b)) return false;
    return canonicalForm(a) == canonicalForm(b);
}

// Folding and lowering agree on ASCII, and most words are ASCII: no ICU call for them.
static std::string asciiLowercased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    return out;
}

// Meant for comparing rather than showing: full folding can change the length, as when ß becomes
// ss, while lowercased leaves ß alone.
std::string foldCase(std::string_view text) {
    std::string out;
    if (allASCII(text)) return asciiLowercased(text);
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT,
                           icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                           nullptr, status);
    check(status, "case folding");
    return out;
}

std::string lowercased(std::string_view text) {
    std::string out;
    if (allASCII(text)) return asciiLowercased(text);
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())),
                              sink, nullptr, status);
    check(status, "lower-casing");
    return out;
}

}  // namespace quillaro::text
