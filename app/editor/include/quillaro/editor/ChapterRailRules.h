#pragma once

// The chapter rail's rules as plain functions: what a row says, which row is hovered or aimed at
// when enter and leave reports cross, and what a drop moves.

#include <optional>
#include <string>

#include "quillaro/core/ScriptChapter.h"

namespace quillaro::ChapterRailRules {

// "Chapter 2: Intro": the row's help text and accessible name.
std::string help(const ScriptChapter& chapter);
// "01:15".
std::string startTime(const ScriptChapter& chapter);

// The row under the pointer (or a drag) after row `row` reports its pointer leaving: a row the
// pointer already entered keeps it, since the next row's enter may come before this one's leave.
std::optional<int> afterLeaving(std::optional<int> current, int row);

// The chapter a drop of `text` onto row `target` moves there: none (the drop is refused) for no
// text, text that is no decimal whole number (a leading sign allowed), or the row itself.
std::optional<int> droppedChapter(const std::optional<std::string>& text, int target);

}  // namespace quillaro::ChapterRailRules
