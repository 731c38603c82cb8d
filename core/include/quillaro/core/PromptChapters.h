#pragma once

// Chapters on the cue display's laid-out lines.

#include <string>
#include <vector>

#include "quillaro/core/PromptLine.h"

namespace quillaro {

class Script;

struct PromptChapter {
    int index = 0;       // as ScriptChapter::index; also its identity
    std::string title;
    int firstToken = 0;
    int lineCount = 0;   // from its heading line up to the next heading line, or the end
    int startsAt = 0;    // seconds at 150 words per minute

    int id() const { return index; }
    bool operator==(const PromptChapter&) const = default;
};

namespace PromptChapters {

// The lines must be the layout of the same script.
std::vector<PromptChapter> chapters(const Script& script, const std::vector<PromptLine>& lines);
// The last chapter starting at or before the cursor (at least token 0); 0 when none does.
int current(int cursor, const std::vector<PromptChapter>& chapters);
// How much of chapter i has been read, 0 to 1; full once its last token is read.
double fill(int chapter, int cursor, const std::vector<PromptChapter>& chapters, int tokenCount);

}  // namespace PromptChapters
}  // namespace quillaro
