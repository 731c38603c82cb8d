#pragma once

// Where a line or paragraph step from the reading position lands (negative steps go up).

#include <optional>
#include <vector>

#include "quillaro/core/PromptLine.h"

namespace quillaro::CuelineNavigation {

// The first token of the line `steps` text lines away, or nothing at the first or last line.
std::optional<int> lineStart(int steps, int cursor, const std::vector<PromptLine>& lines);
// The first token of the paragraph `steps` away; one step back from inside a paragraph goes to
// its own start. Nothing when that is where the cursor already is.
std::optional<int> paragraphStart(int steps, int cursor, const std::vector<PromptLine>& lines);

}  // namespace quillaro::CuelineNavigation
