/*
 * Checks the Unicode helpers in the text namespace: splitting into user-visible characters,
 * classifying them, converting to and from UTF-16, comparing, case mapping and trimming.
 * Segmentation is tested twice, with hand-written clusters and with random strings whose
 * boundaries are compared to ICU's own. The later tests build on the same idea of a character, so
 * a base and its combining marks are classified and trimmed as one unit. Each helper is called
 * directly and the tests share no state.
 */
#include "quillaro/core/Text.h"

#include <memory>
#include <random>

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

using namespace quillaro;

namespace {

// Boundaries straight from ICU over the whole text, to check the ASCII shortcut against.
std::vector<std::size_t> referenceBoundaries(const std::string& s) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText ut = UTEXT_INITIALIZER;
    // The UText reads the UTF-8 bytes of s in place, so the iterator's positions are byte offsets
    // into s and can be compared directly with characterBoundaries. s has to stay alive and
    // unchanged until the iteration ends.
    utext_openUTF8(&ut, s.data(), static_cast<int64_t>(s.size()), &status);
    it->setText(&ut, status);
    // The start of the text counts as a boundary and next() does not report it, so it is put in by
    // hand. Empty text therefore gives {0}, not an empty list.
    std::vector<std::size_t> out{0};
    for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) out.push_back(b);
    utext_close(&ut);
    EXPECT_TRUE(U_SUCCESS(status));
    return out;
}

}  // namespace

TEST(Text, CharactersAreExtendedGraphemeClusters) {
    struct Case {
        std::string text;
        std::vector<std::string> characters;
    };
    // Four regional indicators in a row pair off from the left into two flags, and "\r\r\n\n"
    // gives three characters because only the middle CR and LF join. The expected strings also fix
    // the bytes of each cluster, not just the number of clusters.
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"a\r\nb", {"a", "\r\n", "b"}},
        {"\r\r\n\n", {"\r", "\r\n", "\n"}},
        {"e\u0301x", {"e\u0301", "x"}},                        // combining acute after ASCII
        {"\u00e9", {"\u00e9"}},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467!", {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "!"}},
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {"\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"}},
        {"\U0001F44D\U0001F3FD.", {"\U0001F44D\U0001F3FD", "."}},
        {"1\uFE0F\u20E3", {"1\uFE0F\u20E3"}},                  // keycap: ASCII base, then marks
        {"\u1100\u1161\u11A8a", {"\u1100\u1161\u11A8", "a"}},  // Hangul jamo syllable
        {"\u0600a", {"\u0600a"}},                              // prepended concatenation mark
        {" \u0301", {" \u0301"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::characters(c.text), c.characters) << c.text;
        EXPECT_EQ(text::characterCount(c.text), c.characters.size()) << c.text;
    }
}

TEST(Text, BoundariesMatchFullSegmentationOnMixedText) {
    const std::vector<std::string> pieces = {
        "a", "b", " ", "\r", "\n", "\t", "\u0301", "\u200D", "\U0001F468", "\U0001F3FD",
        "\U0001F1E9", "\u0600", "\u1100", "\u1161", "\u00e9", "\u2019", "#", "\uFE0F", "\u20E3", "\xff", "\xc3", "\xe2\x80", "\u0915", "\u094D",
        "\u0903", "\U0001F1FA", "\u0001", "\u00AD", "\u11A8", "\uAC00", "\u2764", "\x7f"};
    // The fixed seed makes every run produce the same strings, so a failing round can be repeated.
    std::mt19937 rng(42);
    for (int round = 0; round < 5000; ++round) {
        std::string s;
        const int n = static_cast<int>(rng() % 24);
        // Up to 23 pieces are joined at random, which puts ASCII next to marks, joiners and
        // prepended characters, where a shortcut for ASCII could split wrongly. The pieces "\xff",
        // "\xc3" and "\xe2\x80" are malformed UTF-8, so broken input must be segmented just as ICU
        // does it.
        for (int i = 0; i < n; ++i) s += pieces[rng() % pieces.size()];
        ASSERT_EQ(text::characterBoundaries(s), referenceBoundaries(s)) << s;
    }
}

TEST(Text, CharacterClassesUseTheFirstScalar) {
    for (char32_t c : {U' ', U'\t', U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u00A0', U'\u2028',
                       U'\u2029', U'\u3000', U'\u2003'})
        EXPECT_TRUE(text::isWhitespace(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U'a', U'\u200B', U'\uFEFF', U'\0', U'-'})
        EXPECT_FALSE(text::isWhitespace(c)) << static_cast<unsigned>(c);

    for (char32_t c : {U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u2028', U'\u2029'})
        EXPECT_TRUE(text::isLineBreak(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U' ', U'\t', U'\u00A0', U'\u0009'}) EXPECT_FALSE(text::isLineBreak(c));

    // The string overloads judge a whole character by its first scalar: CR decides for "\r\n", and
    // the space decides for a space with an accent. Empty text is not whitespace, in line with
    // firstScalar returning U'\0' for it.
    EXPECT_TRUE(text::isLineBreak(std::string_view("\r\n")));
    EXPECT_TRUE(text::isWhitespace(std::string_view(" \u0301")));
    EXPECT_FALSE(text::isWhitespace(std::string_view("")));
    EXPECT_EQ(text::firstScalar("\U0001F468\u200D"), U'\U0001F468');
    EXPECT_EQ(text::firstScalar("\xC3"), U'\uFFFD');
    EXPECT_EQ(text::firstScalar(""), U'\0');
}

TEST(Text, UTF16LengthsAndConversions) {
    EXPECT_EQ(text::utf16Length(""), 0u);
    EXPECT_EQ(text::utf16Length("abc"), 3u);
    EXPECT_EQ(text::utf16Length("\u00e9"), 1u);
    EXPECT_EQ(text::utf16Length("e\u0301"), 2u);
    EXPECT_EQ(text::utf16Length("\U0001F600"), 2u);
    EXPECT_EQ(text::utf16Length("\U0001F468\u200D\U0001F469"), 5u);
    // The literal is split because a hex escape takes every hex digit that follows, and b is one:
    // "\xffb" would be a single escape.
    EXPECT_EQ(text::utf16Length("a\xff" "b"), 3u);  // one replacement character

    const std::string s = "Caf\u00e9 \U0001F600\r\n";
    EXPECT_EQ(text::toUTF16(s), u"Caf\u00e9 \U0001F600\r\n");
    EXPECT_EQ(text::fromUTF16(text::toUTF16(s)), s);
    EXPECT_EQ(text::toUTF16(s).size(), text::utf16Length(s));
}

TEST(Text, CanonicalEquivalence) {
    EXPECT_TRUE(text::canonicallyEqual("caf\u00e9", "cafe\u0301"));
    EXPECT_TRUE(text::canonicallyEqual("\u212B", "\u00C5"));  // angstrom sign and A with ring
    EXPECT_TRUE(text::canonicallyEqual("", ""));
    EXPECT_FALSE(text::canonicallyEqual("cafe", "caf\u00e9"));
    EXPECT_FALSE(text::canonicallyEqual("\uFB01", "fi"));     // compatibility is not canonical
    EXPECT_EQ(text::canonicalForm("cafe\u0301"), "caf\u00e9");
}

TEST(Text, CaseMappingIsLocaleIndependent) {
    EXPECT_EQ(text::lowercased("HeLLo"), "hello");
    EXPECT_EQ(text::lowercased("\u00C9T\u00C9"), "\u00e9t\u00e9");
    EXPECT_EQ(text::lowercased("I"), "i");                      // never the Turkish dotless i
    EXPECT_EQ(text::lowercased("\u0130"), "i\u0307");           // default mapping of dotted I
    EXPECT_EQ(text::lowercased("\u03A3\u0391\u03A3"), "\u03C3\u03B1\u03C2");  // final sigma
    // Folding turns the sharp s into "ss", so both sides become "strasse"; plain lowercasing would
    // leave the two spellings different.
    EXPECT_EQ(text::foldCase("Stra\u00DFe"), text::foldCase("STRASSE"));
    EXPECT_EQ(text::foldCase("ABC"), "abc");
}

TEST(Text, TrimmingWhitespaceWorksOnCharacters) {
    EXPECT_EQ(text::trimmingWhitespace(""), "");
    EXPECT_EQ(text::trimmingWhitespace(" \t\r\n "), "");
    EXPECT_EQ(text::trimmingWhitespace("\u00A0 a b\u2029\n"), "a b");
    EXPECT_EQ(text::trimmingWhitespace("x \u0301"), "x");  // space with a mark is whitespace
    EXPECT_EQ(text::trimmingWhitespace("\u00e9"), "\u00e9");
}
