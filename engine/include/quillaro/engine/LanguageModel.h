#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillaro {

// The small n-gram language model built from the script being followed, so that the recogniser
// expects the script's own words in the script's order.
namespace LanguageModel {

// Whether the recogniser's dictionary knows a word (lower case, ASCII apostrophes).
using Known = std::function<bool(const std::string&)>;

// The words a reader speaks, sentence by sentence: each written word as the dictionary has it
// ("Don't" is don't), else its spoken tokens that the dictionary has ("2024" is twenty twenty
// four). A sentence ends at ".", "!", "?", ":" or ";" and at every line break; "#" heading marks
// are not spoken. Words the dictionary lacks are left out.
std::vector<std::vector<std::string>> sentences(std::string_view text, const Known& known);

// Where each of `sentences`' sentences begins: the byte offset of the first word it holds.
std::vector<std::size_t> sentenceStarts(std::string_view text, const Known& known);

// The written words whose dictionary form the dictionary lacks and that give no known spoken
// tokens either: what `sentences` leaves out. Each once, in the order they first appear.
std::vector<std::string> missingWords(std::string_view text, const Known& known);

// General words with their weights (relative frequencies), the vocabulary that lets a reader's
// own words through.
using Vocabulary = std::vector<std::pair<std::string, double>>;

// A trigram model (the decoder's search looks back two words, no further) in the ARPA text
// format, with absolute discounting and back-off weights that keep every history's probabilities
// summing to one; a history seen once keeps nine tenths for the word the script has next.
// Sentences are framed by <s> and </s>. The unigrams mix the script's own (weight `scriptWeight`)
// with the general vocabulary's (the rest), so a word off the script backs off to the general
// words. Without any word the model holds only the frame. A sentence's bigrams and trigrams count
// `sentenceWeights[i]` times (1 where none is given, never below 1): a model can favour the
// sentences a reader is about to read where their words follow words the script has elsewhere too
// (a sentence's start, a repeated phrase), while the rest of the script can still be heard.
std::string arpa(const std::vector<std::vector<std::string>>& sentences, const Vocabulary& general = {},
                 double scriptWeight = 1.0, const std::vector<double>& sentenceWeights = {});

}  // namespace LanguageModel
}  // namespace quillaro
