#pragma once

#include <string_view>
#include <vector>

#include "quillaro/core/DiffLine.h"

namespace quillaro::LineDiff {

// The lines of the two texts (split at every line feed) diffed: unchanged lines as context,
// and a line replaced by exactly one other line as a removed and an added line whose segments
// mark the changed words.
std::vector<DiffLine> between(std::string_view oldText, std::string_view newText);

DiffSummary summary(const std::vector<DiffLine>& lines);

}  // namespace quillaro::LineDiff
