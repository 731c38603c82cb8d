/*
 * Tests how written words become the tokens that speech is matched against. matchTokens() is the
 * complete path: it folds case, width and accents, splits at hyphens, expands contractions and
 * spells out numbers. The other tests call the pieces behind such results directly, namely
 * normalisedWord(), decimalWords(), numberWords(), yearWords() and the contractions table. The
 * final test calls matchTokens() from several threads at once and expects identical results from
 * each.
 */
#include "quillaro/core/WordNormaliser.h"

#include <thread>

#include <gtest/gtest.h>

using namespace quillaro;
using Tokens = std::vector<std::string>;

TEST(WordNormaliser, MatchTokensOfSampleWords) {
    struct Case {
        std::string word;
        Tokens tokens;
    };
    // Whole numbers take the year reading, so "1,500" becomes fifteen hundred, but the part before
    // a decimal point is read as a plain number, as in "$1,234.50". "1.2.3" is not a decimal: its
    // dots drop out and 123 is read. "were" and "its" expand like contractions, so a missing
    // apostrophe does not matter. Numbers too large to spell out stay as digits.
    const Case cases[] = {
        {"Hello,", {"hello"}},
        {"\"Quoted\"", {"quoted"}},
        {"\u201CQuoted\u201D", {"quoted"}},
        {"caf\u00e9", {"cafe"}},
        {"cafe\u0301", {"cafe"}},
        {"\uFF21\uFF22\uFF23", {"abc"}},
        {"\uFF8A", {"\u30CF"}},  // half-width katakana becomes the ordinary form
        {"don't", {"do", "not"}},
        {"don\u2019t", {"do", "not"}},
        {"DON'T", {"do", "not"}},
        {"can't", {"cannot"}},
        {"were", {"we", "are"}},
        {"its", {"it", "is"}},
        {"I'll", {"i", "will"}},
        {"well-known", {"well", "known"}},
        {"well\u2013known", {"wellknown"}},
        {"-hello-", {"hello"}},
        {"don't-stop", {"do", "not", "stop"}},
        {"twenty-one", {"twenty", "one"}},
        {"a--b", {"a", "b"}},
        {"3.14", {"three", "point", "one", "four"}},
        {"$1,234.50", {"one", "thousand", "two", "hundred", "thirty", "four", "point", "five", "zero"}},
        {"1.2.3", {"one", "hundred", "twenty", "three"}},
        {"1..2", {"one", "point", "two"}},
        {".5", {"five"}},
        {"x1.5", {"x15"}},
        {"2024", {"twenty", "twenty", "four"}},
        {"2005", {"twenty", "oh", "five"}},
        {"2000", {"twenty", "hundred"}},
        {"1066", {"one", "thousand", "sixty", "six"}},
        {"1,500", {"fifteen", "hundred"}},
        {"12:30", {"twelve", "thirty"}},
        {"0042", {"forty", "two"}},
        {"105", {"one", "hundred", "five"}},
        {"1000000", {"one", "million"}},
        {"-5", {"five"}},
        {"100%", {"one", "hundred"}},
        {"1000000000000", {"one", "thousand", "billion"}},
        {"12345678901234567890", {"12345678901234567890"}},
        {"9223372036854775808", {"9223372036854775808"}},  // one past the largest signed value
        {"2\u00BD", {"2\u00BD"}},                          // ½ is a number, not an ASCII digit
        {"1.\u00BD", {"one", "point"}},
        {"\u0661\u0662", {"\u0661\u0662"}},                // Arabic-Indic digits stay as they are
        {"Stra\u00DFe", {"stra\u00DFe"}},
        {"", {}},
        {"\u2014", {}},
        {"...", {}},
        {"#", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(matchTokens(c.word), c.tokens) << c.word;
}

TEST(WordNormaliser, NormalisedWordKeepsLettersNumbersAndInnerHyphens) {
    // Hyphens at the ends are trimmed and the inner one stays, while the comma vanishes without
    // splitting, so c and d join.
    EXPECT_EQ(normalisedWord("-Ab-c,d--"), "ab-cd");
    EXPECT_EQ(normalisedWord("\u00C9COLE"), "ecole");
    EXPECT_EQ(normalisedWord("na\u00EFve!"), "naive");
    EXPECT_EQ(normalisedWord("\uFF41\uFF0D\uFF42"), "a-b");  // full-width hyphen-minus folds to '-'
    // Half-width Hangul letters become the ordinary compatibility letters, which never combine
    // into a syllable; a written syllable keeps its own letters.
    EXPECT_EQ(normalisedWord("\uFFA1\uFFC2"), "\u3131\u314F");
    EXPECT_EQ(matchTokens("\uFFA1\uFFC2"), matchTokens("\u3131\u314F"));
    EXPECT_NE(normalisedWord("\uFFA1\uFFC2"), normalisedWord("\uAC00"));
    EXPECT_EQ(normalisedWord("\uFFDC\uFFA0"), "\u3163\u3164");  // the range's last letter and its filler
    EXPECT_EQ(normalisedWord("\u00F8re"), "\u00F8re");       // a letter, not a letter with a mark
    EXPECT_EQ(normalisedWord(""), "");
}

TEST(WordNormaliser, DecimalWords) {
    // Digits after the point are read one at a time, so the zero in 0.05 is spoken and not lost,
    // as it would be if the fraction were read as the number 5.
    EXPECT_EQ(decimalWords("0.05"), (Tokens{"zero", "point", "zero", "five"}));
    EXPECT_EQ(decimalWords("5."), std::nullopt);
    EXPECT_EQ(decimalWords("a.5"), std::nullopt);
    EXPECT_EQ(decimalWords("5.a"), std::nullopt);
    EXPECT_EQ(decimalWords("+5.1"), std::nullopt);
    // The whole part is above 18446744073709551615, the largest 64-bit value, so it has to be
    // refused and not wrapped around to a smaller number.
    EXPECT_EQ(decimalWords("99999999999999999999.1"), std::nullopt);
}

TEST(WordNormaliser, NumberAndYearWords) {
    struct Case {
        std::uint64_t value;
        Tokens number;
        Tokens year;
    };
    // The two readings differ only from 1100 to 9999 in these cases, and 1099 and 10000 check both
    // edges. Inside that range the number splits into pairs: 1907 is 19 and 07, where a lone last
    // digit is spoken with "oh", and 1100 ends in 00, which becomes "hundred".
    const Case cases[] = {
        {0, {"zero"}, {"zero"}},
        {19, {"nineteen"}, {"nineteen"}},
        {20, {"twenty"}, {"twenty"}},
        {99, {"ninety", "nine"}, {"ninety", "nine"}},
        {1099, {"one", "thousand", "ninety", "nine"}, {"one", "thousand", "ninety", "nine"}},
        {1100, {"one", "thousand", "one", "hundred"}, {"eleven", "hundred"}},
        {1907, {"one", "thousand", "nine", "hundred", "seven"}, {"nineteen", "oh", "seven"}},
        {9999,
         {"nine", "thousand", "nine", "hundred", "ninety", "nine"},
         {"ninety", "nine", "ninety", "nine"}},
        {10000, {"ten", "thousand"}, {"ten", "thousand"}},
        {2'000'000'001, {"two", "billion", "one"}, {"two", "billion", "one"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberWords(c.value), c.number) << c.value;
        EXPECT_EQ(yearWords(c.value), c.year) << c.value;
    }
}

TEST(WordNormaliser, ContractionsTable) {
    const auto& table = contractions();
    EXPECT_EQ(table.size(), 31u);
    for (const auto& [key, tokens] : table) {
        EXPECT_EQ(tokens.size(), key == "cant" ? 1u : 2u) << key;
        // Each key has to be spelled in the form that the lookup sees after normalising; a key in
        // any other form would never be found and would fail here.
        EXPECT_EQ(matchTokens(key), tokens);
    }
}

TEST(WordNormaliser, SameTokensOnEveryThread) {
    // Each test runs in a process of its own, so the threads below are the first to reach the
    // tables, all at once.
    const std::vector<std::string> words = {"don\u2019t", "2024", "caf\u00e9", "well-known", "3.14", "\uFF21", "were"};
    // All eight result lists exist before a thread starts, so the references held by the threads
    // stay valid. Each thread appends only to its own list and the shared words are only read, so
    // the test itself needs no lock.
    std::vector<std::vector<Tokens>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&words, &result] {
            for (int round = 0; round < 200; ++round)
                for (const auto& w : words) result.push_back(matchTokens(w));
        });
    // Every thread must be joined before the results are read, and a std::thread destroyed while
    // still joinable would end the process.
    for (auto& th : threads) th.join();
    for (const auto& result : results) EXPECT_EQ(result, results.front());
    // Each round appends one entry per word in order, so indices 0 and 6 are the first and last
    // words of the first round. Comparing the lists alone would pass if every thread were wrong in
    // the same way.
    EXPECT_EQ(results.front()[0], (Tokens{"do", "not"}));
    EXPECT_EQ(results.front()[6], (Tokens{"we", "are"}));
}
