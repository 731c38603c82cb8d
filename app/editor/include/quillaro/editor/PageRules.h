#pragma once

// The script page's rules as plain functions: its measures, the texts of its chapter labels, the
// title Mark as Chapter takes, and where a paragraph starts.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

#include "quillaro/core/ScriptChapter.h"

namespace quillaro::PageRules {

inline constexpr double defaultFontSize = 19;
// The text column is at most this wide, centred, with at least minimumInset on each side.
inline constexpr double widestColumn = 600;
inline constexpr double minimumInset = 28;
inline constexpr double verticalInset = 8;
// The page scrolls this far past the end of its text.
inline constexpr double bottomOverscroll = 104;
// Body and heading lines are this many times as tall as their type.
inline constexpr double lineHeightMultiple = 1.75;
// A title for Mark as Chapter is cut to this many characters.
inline constexpr int titleLimit = 60;

// The horizontal inset of the text for a page `width` wide.
double horizontalInset(double width);
// The size of heading lines for a body size: 16 at the default 19.
double headingFontSize(double fontSize);

// "about 40 s" or "about 2 min" for the chapter at `index`, at 150 words per minute; empty when
// there is no such chapter.
QString readingTimeLabel(const std::vector<ScriptChapter>& chapters, int index);

// The title Mark as Chapter gives a selection: its first non-empty line, trimmed of spaces and
// tabs, cut to 60 characters; empty when the selection holds no such line.
QString chapterTitle(QStringView selected);

// The start of the paragraph holding `index` (clamped into the text), counting UTF-16 units;
// paragraphs end at \n, \r, \r\n, U+2029 and U+0085, not at U+2028. Nothing for an empty text
// or a paragraph of nothing but white space.
std::optional<int> paragraphStart(QStringView text, int index);

}  // namespace quillaro::PageRules
