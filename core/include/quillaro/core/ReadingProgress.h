#pragma once

#include <string>
#include <vector>

#include "quillaro/core/PromptLine.h"

namespace quillaro {

class Script;

// Where the reader is: paragraph and line of the layout, text line of the script, share read.
struct ReadingProgress {
    int paragraph = 1;           // of the laid-out paragraph holding the cursor, from 1
    int line = 1;                // of the script's text line holding the cursor's word, from 1
    int lineCount = 1;           // text lines that hold words, at least 1
    int paragraphLine = 1;       // the cursor's laid-out line within its paragraph, from 1
    int paragraphLineCount = 1;  // laid-out lines of that paragraph
    double fraction = 0;         // share of the words read

    // The cursor is a token index, -1 before the first token. Without lines the script is laid
    // out without wrapping.
    ReadingProgress(const Script& script, int cursor, const std::vector<PromptLine>& lines);

    // "Paragraph 2 · Line 1 of 3"
    std::string label() const;

    bool operator==(const ReadingProgress&) const = default;
};

}  // namespace quillaro
