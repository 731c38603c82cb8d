/*
 * Groups consecutive lines that are not blank into paragraphs, held as half-open ranges of line
 * indexes, and finds the paragraph for a line and the first token in a paragraph.
 */
#include "quillaro/core/PromptParagraphs.h"

namespace quillaro::PromptParagraphs {

std::vector<IndexRange> blocks(const std::vector<PromptLine>& lines) {
    std::vector<IndexRange> out;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count;) {
        if (lines[static_cast<std::size_t>(i)].isBlank()) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < count && !lines[static_cast<std::size_t>(i)].isBlank()) ++i;
        out.push_back({start, i});
    }
    return out;
}

// Needs the blocks in ascending order. A blank line between two blocks gives the later one, and a
// line after the last block gives nullopt.
std::optional<int> block(int line, const std::vector<IndexRange>& blocks) {
    for (std::size_t b = 0; b < blocks.size(); ++b)
        if (blocks[b].upperBound > line) return static_cast<int>(b);
    return std::nullopt;
}

std::optional<int> firstToken(IndexRange block, const std::vector<PromptLine>& lines) {
    for (int i = block.lowerBound; i < block.upperBound; ++i) {
        const auto& range = lines[static_cast<std::size_t>(i)].tokenRange;
        // Lines without tokens are passed over.
        if (!range.isEmpty()) return range.lowerBound;
    }
    return std::nullopt;
}

}  // namespace quillaro::PromptParagraphs
