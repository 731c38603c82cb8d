/*
 * Splits a transcript at whitespace, one character at a time, and returns at most its last `limit`
 * words in their order.
 */
#include "quillaro/engine/TranscriptTail.h"

#include <cassert>

#include "quillaro/core/Text.h"

namespace quillaro {

std::vector<std::string> TranscriptTail::words(std::string_view transcript) const {
    assert(limit >= 0);
    std::vector<std::string> words;
    std::string word;
    for (const auto& character : text::characters(transcript)) {
        if (text::isWhitespace(std::string_view(character))) {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        } else {
            word += character;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    // With a limit of 3, five words lose their first two; a limit of 0 leaves none.
    if (words.size() > static_cast<std::size_t>(limit)) {
        words.erase(words.begin(), words.end() - limit);
    }
    return words;
}

}  // namespace quillaro
