/*
 * Finds the token to jump to when the reader moves by a number of lines or paragraphs. Both
 * functions collect the possible stops, find the last one at or before the cursor with a binary
 * search, which needs them in ascending order, then step from there and clamp to the first or last
 * stop. An empty result means there is nowhere to move.
 */
#include "quillaro/core/CuelineNavigation.h"

#include <algorithm>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/PromptParagraphs.h"

namespace quillaro::CuelineNavigation {

std::optional<int> lineStart(int steps, int cursor, const std::vector<PromptLine>& lines) {
    std::vector<int> content;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].tokenRange.isEmpty()) content.push_back(static_cast<int>(i));
    if (content.empty() || steps == 0) return std::nullopt;
    // A cursor that belongs to no line is treated as being on the first line with tokens.
    const int c = LineBreaker::line(std::max(cursor, 0), lines).value_or(content.front());
    const auto after = std::upper_bound(content.begin(), content.end(), c);
    const int p = after == content.begin() ? 0 : static_cast<int>(after - content.begin()) - 1;
    const int target = std::clamp(p + steps, 0, static_cast<int>(content.size()) - 1);
    if (target == p) return std::nullopt;
    return lines[static_cast<std::size_t>(content[static_cast<std::size_t>(target)])].tokenRange.lowerBound;
}

std::optional<int> paragraphStart(int steps, int cursor, const std::vector<PromptLine>& lines) {
    std::vector<int> starts;
    for (const auto& block : PromptParagraphs::blocks(lines))
        if (auto first = PromptParagraphs::firstToken(block, lines)) starts.push_back(*first);
    if (starts.empty() || steps == 0) return std::nullopt;
    const int c = std::max(cursor, 0);
    const auto after = std::upper_bound(starts.begin(), starts.end(), c);
    const int p = after == starts.begin() ? 0 : static_cast<int>(after - starts.begin()) - 1;
    int target = p + steps;
    // Going back from inside a paragraph first returns to its own start. With starts 0, 10 and 20,
    // one step back from 14 gives 10, and one step back from 10 gives 0.
    if (steps < 0 && starts[static_cast<std::size_t>(p)] < c) target += 1;
    target = std::clamp(target, 0, static_cast<int>(starts.size()) - 1);
    if (starts[static_cast<std::size_t>(target)] == c) return std::nullopt;
    return starts[static_cast<std::size_t>(target)];
}

}  // namespace quillaro::CuelineNavigation
