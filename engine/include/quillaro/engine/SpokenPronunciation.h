#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillaro {

// Pronunciations for words the recogniser's dictionary lacks (names, coined words), made from
// espeak-ng's US English phonemes mapped onto the dictionary's phone set.
namespace SpokenPronunciation {

// The dictionary's phones for espeak-ng's phoneme mnemonics of one word as `espeak-ng -x
// --sep=_` writes them ("k_w_I_l_'a_r_oU" is "K W IH L AE R OW"); none when a phoneme has no
// counterpart or nothing is left.
std::optional<std::string> dictionaryPhones(std::string_view phonemes);

// The dictionary phones of each word (letters and apostrophes only), one per word in order, from
// one run of espeak-ng; a word it cannot say has none. All none when espeak-ng cannot be run.
std::vector<std::optional<std::string>> of(const std::vector<std::string>& words);

}  // namespace SpokenPronunciation
}  // namespace quillaro
