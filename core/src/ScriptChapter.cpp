/*
 * Cuts a script into consecutive chapters, one per heading, and finds the chapter that holds a
 * token cursor. Each chapter ends where the next heading starts and the last one runs to the end
 * of the script, so text before the first heading belongs to none.
 */
#include "quillaro/core/ScriptChapter.h"

#include <algorithm>

#include "quillaro/core/Script.h"

namespace quillaro::ScriptChapters {

std::vector<ScriptChapter> chapters(const Script& script) {
    const auto& headings = script.headings();
    std::vector<ScriptChapter> out;
    out.reserve(headings.size());
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const auto& h = headings[i];
        const bool last = i + 1 == headings.size();
        const int sourceEnd = last ? script.characterCount() : headings[i + 1].sourceRange.lowerBound;
        const int wordEnd = last ? static_cast<int>(script.words().size()) : headings[i + 1].wordIndex;
        const int tokenEnd = last ? static_cast<int>(script.tokens().size()) : headings[i + 1].firstToken;
        // Multiplying before dividing truncates only once: word index 100 gives 6000 / 150 = 40.
        out.push_back({static_cast<int>(i), h.title, {h.sourceRange.lowerBound, sourceEnd},
                       {h.wordIndex, wordEnd}, {h.firstToken, tokenEnd}, h.wordIndex * 60 / 150});
    }
    return out;
}

std::optional<int> current(int cursor, const std::vector<ScriptChapter>& chapters) {
    const int c = std::max(cursor, 0);
    // Searching backwards finds the latest chapter that has already started; a cursor before the
    // first heading gives nullopt.
    for (auto it = chapters.rbegin(); it != chapters.rend(); ++it)
        if (it->tokenRange.lowerBound <= c) return it->index;
    return std::nullopt;
}

}  // namespace quillaro::ScriptChapters
