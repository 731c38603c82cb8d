/*
 * Supplies small stateless rules for the rail of chapters: row texts, clearing a hover or drop
 * mark, and reading the chapter number out of dropped text.
 */
#include "quillaro/editor/ChapterRailRules.h"

#include <charconv>

#include "quillaro/core/ControllerStatus.h"

namespace quillaro::ChapterRailRules {

std::string help(const ScriptChapter& chapter) {
    return "Chapter " + std::to_string(chapter.index + 1) + ": " + chapter.title;
}

std::string startTime(const ScriptChapter& chapter) { return ControllerStatus::clock(chapter.startsAt); }

std::optional<int> afterLeaving(std::optional<int> current, int row) {
    // A late leave from row 2 must not clear a mark that row 3 has already set.
    return current == row ? std::nullopt : current;
}

std::optional<int> droppedChapter(const std::optional<std::string>& text, int target) {
    if (!text || text->empty()) return std::nullopt;
    const char* begin = text->data();
    const char* end = begin + text->size();
    // from_chars takes a minus sign but not a plus.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    int number = 0;
    // The number must fill the whole text: "3" gives 3, while "3a", a lone "+" or an overflowing
    // number gives nothing.
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error != std::errc() || stop != end || begin == end) return std::nullopt;
    // A chapter dropped on itself is no move.
    if (number == target) return std::nullopt;
    return number;
}

}  // namespace quillaro::ChapterRailRules
