#pragma once

// What a compact panel shows of the laid-out lines. A cursor is a token index, -1 before the
// first token.

#include <vector>

#include "quillaro/core/PromptLine.h"

namespace quillaro {

class Script;

namespace PromptPanel {

// Up to count non-blank lines from the current one, plus the one before once reading has begun.
std::vector<int> visible(const std::vector<PromptLine>& lines, int cursor, int count);
// The cursor's line; before reading, the first non-blank line; 0 when nothing holds it.
int current(const std::vector<PromptLine>& lines, int cursor);
// How many of the line's words have all their tokens at or before the cursor.
int wordsSaid(const PromptLine& line, const Script& script, int cursor);
// The share of the tokens read, 0 to 1.
double progress(int cursor, const Script& script);

}  // namespace PromptPanel
}  // namespace quillaro
