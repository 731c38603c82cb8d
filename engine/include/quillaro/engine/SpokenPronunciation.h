#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillaro {

// Pronunciations made from espeak-ng's phonemes mapped onto the dictionary's phone set: for words
// the recogniser's dictionary lacks (names, coined words), and the British way of saying the
// script's words, which the US dictionary does not hold.
namespace SpokenPronunciation {

// Whose English espeak-ng speaks: its "en-us" or its "en-gb" voice. The British vowels of
// "after", "last" or "weather" and its silent r are mapped to the nearest US phones.
enum class Accent { american, british };

// The dictionary's phones for espeak-ng's phoneme mnemonics of one word as `espeak-ng -x
// --sep=_` writes them ("k_w_I_l_'a_r_oU" is "K W IH L AE R OW"); none when a phoneme has no
// counterpart or nothing is left.
std::optional<std::string> dictionaryPhones(std::string_view phonemes, Accent accent = Accent::american);

// The dictionary phones of each word (letters and apostrophes only), one per word in order, from
// one run of espeak-ng; a word it cannot say has none. All none when espeak-ng cannot be run.
std::vector<std::optional<std::string>> of(const std::vector<std::string>& words, Accent accent = Accent::american);

}  // namespace SpokenPronunciation
}  // namespace quillaro
