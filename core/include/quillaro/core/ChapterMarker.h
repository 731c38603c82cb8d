#pragma once

// Notes when a take's reader first reaches each chapter.

#include <set>
#include <vector>

#include "quillaro/core/ChapterMark.h"
#include "quillaro/core/ScriptChapter.h"

namespace quillaro {

class ChapterMarker {
public:
    explicit ChapterMarker(std::vector<ScriptChapter> chapters) : chapters_(std::move(chapters)) {}

    // Marks the cursor's chapter the first time it is found there; a chapter jumped over is never
    // marked. Times not above 0 are written as 0.
    void update(int cursor, double seconds);

    const std::vector<ScriptChapter>& chapters() const { return chapters_; }
    const std::set<int>& reached() const { return reached_; }
    // Ordered by seconds; equal times keep the order they were added in.
    const std::vector<ChapterMark>& marks() const { return marks_; }

private:
    std::vector<ScriptChapter> chapters_;
    std::set<int> reached_;
    std::vector<ChapterMark> marks_;
};

}  // namespace quillaro
