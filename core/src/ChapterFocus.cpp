/*
 * Cuts one chapter out of a whole text and closes it with an end heading, and records the
 * chapter's index, every chapter title and the UTF-16 offset where the chapter starts in the whole
 * text.
 */
#include "quillaro/core/ChapterFocus.h"

#include "ReadingTexts.h"

#include "quillaro/core/Script.h"
#include "quillaro/core/ScriptChapter.h"
#include "quillaro/core/Text.h"

namespace quillaro {

std::optional<ChapterExcerpt> ChapterExcerpt::make(std::string_view wholeText, int chapter) {
    const Script script{std::string(wholeText)};
    const auto chapters = ScriptChapters::chapters(script);
    // A negative index, one past the last chapter or a text without chapters gives no excerpt.
    if (chapter < 0 || chapter >= static_cast<int>(chapters.size())) return std::nullopt;
    const auto& c = chapters[static_cast<std::size_t>(chapter)];

    ChapterExcerpt excerpt;
    excerpt.text = text::trimmingWhitespace(script.substring(c.sourceRange));
    excerpt.text += "\n\n";
    excerpt.text += ScriptHeadings::marker;
    excerpt.text += readingTexts::endOfChapter;
    excerpt.text += c.title;

    // The excerpt loses its leading white space, so the offset skips it too; otherwise the two
    // would start at different characters.
    int first = c.sourceRange.lowerBound;
    while (first < c.sourceRange.upperBound && text::isWhitespace(script.characters()[static_cast<std::size_t>(first)]))
        ++first;
    excerpt.focus.index = chapter;
    for (const auto& each : chapters) excerpt.focus.titles.push_back(each.title);
    excerpt.focus.utf16Offset = script.utf16Offset(first);
    return excerpt;
}

}  // namespace quillaro
