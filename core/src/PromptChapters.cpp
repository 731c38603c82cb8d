/*
 * Pairs the heading lines of a layout with the script's chapters in order, then answers where a
 * cursor stands among them. A chapter begins at its first token and ends where the next one
 * begins, which is what both the current chapter and its fill are worked out from.
 */
#include "quillaro/core/PromptChapters.h"

#include <algorithm>

#include "quillaro/core/Script.h"
#include "quillaro/core/ScriptChapter.h"

namespace quillaro::PromptChapters {

std::vector<PromptChapter> chapters(const Script& script, const std::vector<PromptLine>& lines) {
    std::vector<int> headingLines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].heading) headingLines.push_back(static_cast<int>(i));
    const auto scriptChapters = ScriptChapters::chapters(script);
    // Pairing is by position, so surplus headings or chapters on either side are left out.
    const std::size_t count = std::min(headingLines.size(), scriptChapters.size());
    std::vector<PromptChapter> out;
    out.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto& c = scriptChapters[k];
        const int end = k + 1 < headingLines.size() ? headingLines[k + 1] : static_cast<int>(lines.size());
        out.push_back({c.index, c.title, c.tokenRange.lowerBound, end - headingLines[k], c.startsAt});
    }
    return out;
}

int current(int cursor, const std::vector<PromptChapter>& chapters) {
    const int c = std::max(cursor, 0);
    int found = 0;
    // The last match wins, so of chapters sharing a first token the later one is current.
    for (std::size_t i = 0; i < chapters.size(); ++i)
        if (chapters[i].firstToken <= c) found = static_cast<int>(i);
    return found;
}

double fill(int chapter, int cursor, const std::vector<PromptChapter>& chapters, int tokenCount) {
    // Callers pass positions from the list; anything else reads as nothing read.
    if (chapter < 0 || chapter >= static_cast<int>(chapters.size())) return 0;
    const auto i = static_cast<std::size_t>(chapter);
    const int start = chapters[i].firstToken;
    const int end = i + 1 < chapters.size() ? chapters[i + 1].firstToken : tokenCount;
    // A chapter without tokens is either empty or full, which also avoids dividing by zero below.
    if (start >= end) return cursor < start ? 0 : 1;
    // The token at the cursor counts as read: tokens 10 to 19 with the cursor at 14 give 5 / 10 =
    // 0.5.
    return std::clamp(static_cast<double>(cursor + 1 - start) / (end - start), 0.0, 1.0);
}

}  // namespace quillaro::PromptChapters
