#pragma once

// Chapters of a script: each heading line opens one that runs to the next heading or the end.

#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/IndexRange.h"

namespace quillaro {

class Script;

struct ScriptChapter {
    int index = 0;            // position among the chapters; also its heading's position
    std::string title;
    IndexRange sourceRange;   // characters: heading line start to the next heading line start
    IndexRange wordRange;     // Script::words()
    IndexRange tokenRange;    // Script::tokens()
    int startsAt = 0;         // whole seconds at 150 words per minute

    int wordCount() const { return wordRange.count(); }
    int id() const { return index; }

    bool operator==(const ScriptChapter&) const = default;
};

namespace ScriptChapters {

// One chapter per heading, in text order; words before the first heading belong to none.
std::vector<ScriptChapter> chapters(const Script& script);

// The last chapter whose tokens start at or before the cursor (a negative cursor counts as 0),
// or nothing when the cursor lies before the first chapter or there are no chapters.
std::optional<int> current(int cursor, const std::vector<ScriptChapter>& chapters);

}  // namespace ScriptChapters
}  // namespace quillaro
