#include "quillaro/core/ChapterMarker.h"

#include <algorithm>

namespace quillaro {

void ChapterMarker::update(int cursor, double seconds) {
    if (chapters_.empty()) return;
    const auto chapter = ScriptChapters::current(cursor, chapters_);
    if (!chapter || !reached_.insert(*chapter).second) return;
    ChapterMark mark{chapters_[static_cast<std::size_t>(*chapter)].title, seconds > 0 ? seconds : 0.0};
    // The marks are kept sorted, so inserting after every equal time is the stable sort.
    const auto at = std::upper_bound(marks_.begin(), marks_.end(), mark.seconds,
                                     [](double s, const ChapterMark& m) { return s < m.seconds; });
    marks_.insert(at, std::move(mark));
}

}  // namespace quillaro
