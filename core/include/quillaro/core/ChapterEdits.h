#pragma once

// Chapter commands as single text edits, so the editor can apply them undoably and the MCP
// server can apply them to the stored text. Each keeps chapters one blank line apart. An edit is
// meant for the text of the Script it was computed from.

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/core/TextEdit.h"

namespace quillaro {

class Script;

namespace ChapterEdits {

// The title the editor gives a heading it inserts.
inline constexpr std::string_view newTitle = "New chapter";

// A heading at a character position (clamped), selecting its title.
TextEdit insertHeading(std::string_view title, int position, const Script& script);
// A chapter with its body at the end, or before chapter `before`; nothing when that is no chapter.
std::optional<TextEdit> add(std::string_view title, std::string_view body, std::optional<int> before,
                            const Script& script);
// A new title for a heading, selecting it; nothing when there is no such heading.
std::optional<TextEdit> rename(int chapter, std::string_view title, const Script& script);
// A chapter's body replaced, the heading line untouched; nothing when there is no such chapter.
std::optional<TextEdit> replaceText(int chapter, std::string_view body, const Script& script);
// A chapter removed whole, or only its heading line when keeping its text.
std::optional<TextEdit> remove(int chapter, bool keepingText, const Script& script);
// A chapter moved to another position; every chapter comes out trimmed, one blank line apart.
std::optional<TextEdit> move(int from, int to, const Script& script);

}  // namespace ChapterEdits
}  // namespace quillaro
