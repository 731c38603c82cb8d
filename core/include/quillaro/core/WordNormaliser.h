#pragma once

// The word normaliser that heard words and script words both pass through before they are
// compared: one whitespace-free word becomes lower-case matching tokens in one spoken form
// ("Don't" is do, not; "2024" is twenty, twenty, four). English only, independent of the locale,
// pure and safe on any thread. Tokens come out in canonical composition (NFC), so canonically
// equal tokens are equal strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillaro {

// The matching tokens of one word; possibly none (punctuation only).
std::vector<std::string> matchTokens(std::string_view word);

// The words of a decimal number with one point ("3.14" is three, point, one, four), or nothing
// when the text is no such number.
std::optional<std::vector<std::string>> decimalWords(std::string_view text);

// The word folded (no diacritics, ordinary widths), lower-cased, keeping only letters, numbers
// and inner hyphens.
std::string normalisedWord(std::string_view word);

// English words of a number: 105 is one, hundred, five.
std::vector<std::string> numberWords(std::uint64_t value);

// English words of a year read in pairs: 2005 is twenty, oh, five; outside 1100…9999 the number.
std::vector<std::string> yearWords(std::uint64_t value);

// Apostrophe-less contractions and the tokens that replace them; built once, then only read.
const std::unordered_map<std::string, std::vector<std::string>>& contractions();

}  // namespace quillaro
