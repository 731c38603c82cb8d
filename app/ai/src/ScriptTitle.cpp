/*
 * Makes a title from the first line of a text that is not empty, shortened at a word boundary to a
 * given number of characters. Lengths count the entries text::characters() returns, not bytes.
 * Where no usable line is found the fallback title is used.
 */
#include "quillaro/ai/ScriptTitle.h"

#include <vector>

#include "quillaro/ai/AITexts.h"
#include "quillaro/core/Text.h"

namespace quillaro {

namespace {

using Characters = std::vector<std::string>;

// The pieces between separators, empty pieces dropped.
std::vector<Characters> split(const Characters& characters, std::string_view separator) {
    // Starting with one piece means back() always exists; for empty input that piece is erased
    // below and the result is empty.
    std::vector<Characters> pieces(1);
    for (const auto& c : characters) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    std::erase_if(pieces, [](const Characters& piece) { return piece.empty(); });
    return pieces;
}

std::string joined(const Characters& characters, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < characters.size(); ++i) text += characters[i];
    return text;
}

}  // namespace

std::string_view ScriptTitle::fallback() { return aitexts::untitled; }

std::string ScriptTitle::from(std::string_view text, std::size_t limit) {
    // A carriage return before a line feed makes one character with it, which is no line feed.
    const auto lines = split(text::characters(text), "\n");
    if (lines.empty()) return std::string(fallback());
    const std::string line = text::trimmingWhitespace(joined(lines.front(), lines.front().size()));
    // split() drops empty lines but keeps a line of spaces, which trimming then empties.
    if (line.empty()) return std::string(fallback());
    const Characters characters = text::characters(line);
    if (characters.size() <= limit) return line;

    std::string title;
    std::size_t length = 0;
    for (const auto& word : split(characters, " ")) {
        // The 1 is the space before the word. With a limit of 10, "Hello big world" grows to 5,
        // then 9; "world" would make 15, so the title is "Hello big".
        const std::size_t candidate = length == 0 ? word.size() : length + 1 + word.size();
        if (candidate > limit) break;
        if (length > 0) title += ' ';
        title += joined(word, word.size());
        length = candidate;
    }
    // The title is empty only when the first word alone exceeds the limit; the line is then cut
    // inside that word.
    return title.empty() ? joined(characters, limit) : title;
}

}  // namespace quillaro
