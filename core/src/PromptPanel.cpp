/*
 * Chooses which lines a prompt shows around the cursor and measures how much has been said. The
 * cursor is the index of the last token reached, negative before reading starts. Blank lines are
 * left out of the choice, so the window is counted in lines with content.
 */
#include "quillaro/core/PromptPanel.h"

#include <algorithm>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/Script.h"

namespace quillaro::PromptPanel {
namespace {

// The last position in `content` whose line index is at most `line`; 0 when there is none.
std::size_t lastAtOrBefore(const std::vector<int>& content, int line) {
    const auto after = std::upper_bound(content.begin(), content.end(), line);
    return after == content.begin() ? 0 : static_cast<std::size_t>(after - content.begin()) - 1;
}

}  // namespace

int current(const std::vector<PromptLine>& lines, int cursor) {
    // Before reading starts, the first line with content is current.
    if (cursor < 0) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].isBlank()) return static_cast<int>(i);
        return 0;
    }
    return LineBreaker::line(cursor, lines).value_or(0);
}

std::vector<int> visible(const std::vector<PromptLine>& lines, int cursor, int count) {
    std::vector<int> content;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].isBlank()) content.push_back(static_cast<int>(i));
    if (content.empty()) return {};
    const std::size_t p = lastAtOrBefore(content, current(lines, cursor));
    // Once reading has begun, the content line before the current one is kept as well. With p at 5
    // and a count of 3, positions 4 to 7 are returned, one more than the count.
    const std::size_t start = cursor >= 0 && p > 0 ? p - 1 : p;
    const std::size_t end = std::min(p + static_cast<std::size_t>(std::max(count, 0)), content.size());
    if (end <= start) return {};
    return {content.begin() + static_cast<std::ptrdiff_t>(start), content.begin() + static_cast<std::ptrdiff_t>(end)};
}

int wordsSaid(const PromptLine& line, const Script& script, int cursor) {
    int said = 0;
    // A word is said once its last token is reached: tokens 4 and 5 have an upper bound of 6, so a
    // cursor at 4 is too early and 5 is enough.
    for (int w = line.wordRange.lowerBound; w < line.wordRange.upperBound; ++w)
        if (script.words()[static_cast<std::size_t>(w)].tokenRange.upperBound <= cursor + 1) ++said;
    return said;
}

double progress(int cursor, const Script& script) {
    const auto tokens = script.tokens().size();
    if (tokens == 0 || cursor < 0) return 0;
    return std::min(static_cast<double>(cursor + 1) / static_cast<double>(tokens), 1.0);
}

}  // namespace quillaro::PromptPanel
