#pragma once

#include <optional>
#include <vector>

#include "quillaro/core/IndexRange.h"
#include "quillaro/core/PromptLine.h"

namespace quillaro::PromptParagraphs {

// The maximal runs of non-blank lines, as ranges of line indices; blank and heading lines
// separate them.
std::vector<IndexRange> blocks(const std::vector<PromptLine>& lines);

// The first block ending after the line (a line between blocks belongs to the next one), or
// nothing after the last block.
std::optional<int> block(int line, const std::vector<IndexRange>& blocks);

// The first token of the block's first line that has tokens, or nothing. The block must lie
// within the lines.
std::optional<int> firstToken(IndexRange block, const std::vector<PromptLine>& lines);

}  // namespace quillaro::PromptParagraphs
