/*
 * Computes the text edits for a script's chapters: inserting, adding, renaming, replacing,
 * removing and moving. The script is only read; each function returns one TextEdit for the caller
 * to apply, with positions counted in characters of the script as passed in. After an edit is
 * applied, the next one must be computed from a Script of the new text. Except for insertHeading,
 * which clamps its position, a chapter index out of range gives nothing.
 */
#include "quillaro/core/ChapterEdits.h"

#include <algorithm>
#include <vector>

#include "quillaro/core/Script.h"
#include "quillaro/core/ScriptChapter.h"
#include "quillaro/core/Text.h"

namespace quillaro::ChapterEdits {
namespace {

// The index must lie within the script's characters; the loops here test their bound before they
// call this.
std::string_view at(const Script& s, int i) { return s.characters()[static_cast<std::size_t>(i)]; }
bool isWhitespaceAt(const Script& s, int i) { return text::isWhitespace(at(s, i)); }
bool isLineBreakAt(const Script& s, int i) { return text::isLineBreak(at(s, i)); }

// Goes back to just after the previous line break, or to 0 on the first line.
int lineStart(const Script& s, int p) {
    while (p > 0 && !isLineBreakAt(s, p - 1)) --p;
    return p;
}

bool anyNonWhitespace(const Script& s, int from, int to) {
    for (int i = from; i < to; ++i)
        if (!isWhitespaceAt(s, i)) return true;
    return false;
}

// Counts characters and not bytes, because the ranges of a TextEdit are in characters.
int length(std::string_view text) { return static_cast<int>(text::characterCount(text)); }

std::string heading(std::string_view title) {
    std::string out(ScriptHeadings::marker);
    out += title;
    return out;
}

}  // namespace

TextEdit insertHeading(std::string_view title, int position, const Script& script) {
    const int n = script.characterCount();
    const int p = std::clamp(position, 0, n);
    const int s = lineStart(script, p);

    std::string prefix;
    IndexRange range;
    if (anyNonWhitespace(script, s, p)) {
        // After text on the caret's line: a new paragraph, without the spaces before the caret.
        prefix = "\n\n";
        // The spaces before the caret become part of the replaced range. In "Hello world" with the
        // caret at 6, the range is 5 to 6, so no space is left hanging after "Hello".
        int start = p;
        while (start > s && at(script, start - 1) == " ") --start;
        range = {start, p};
    } else {
        // On an empty line: insert at its start, keeping its whitespace after the heading.
        const bool previousLineEmpty = s == 0 || lineStart(script, s - 1) == s - 1;
        // The line before counts as empty when it holds no characters at all; one with just spaces
        // still gets the extra line break.
        if (!previousLineEmpty) prefix = "\n";
        range = {s, s};
    }
    // If nothing but whitespace follows, no blank line is added after the heading.
    const std::string suffix = anyNonWhitespace(script, range.upperBound, n) ? "\n\n" : "";
    // The 2 covers the marker that heading puts before the title. For "Hello world" at 6 the title
    // starts at 5 + 2 + 2 = 9, and the selection covers it so that the user can type over it.
    const int titleStart = range.lowerBound + length(prefix) + 2;
    return {range, prefix + heading(title) + suffix, IndexRange{titleStart, titleStart + length(title)}};
}

std::optional<TextEdit> add(std::string_view title, std::string_view body, std::optional<int> before,
                            const Script& script) {
    const std::string trimmed = text::trimmingWhitespace(body);
    std::string block = heading(title);
    if (!trimmed.empty()) block += "\n\n" + trimmed;

    // Without an index the chapter goes to the end and takes the place of the script's trailing
    // whitespace; a script with no other text gets no blank line in front.
    if (!before) {
        const int n = script.characterCount();
        int e = n;
        while (e > 0 && isWhitespaceAt(script, e - 1)) --e;
        return TextEdit{{e, n}, (e > 0 ? "\n\n" : "") + block + "\n", std::nullopt};
    }
    const auto chapters = ScriptChapters::chapters(script);
    // An index equal to the number of chapters is refused too; appending is asked for by passing
    // no index.
    if (*before < 0 || *before >= static_cast<int>(chapters.size())) return std::nullopt;
    const int start = chapters[static_cast<std::size_t>(*before)].sourceRange.lowerBound;
    return TextEdit{{start, start}, block + "\n\n", std::nullopt};
}

std::optional<TextEdit> rename(int chapter, std::string_view title, const Script& script) {
    const auto& headings = script.headings();
    if (chapter < 0 || chapter >= static_cast<int>(headings.size())) return std::nullopt;
    const IndexRange range = headings[static_cast<std::size_t>(chapter)].sourceRange;
    const int titleStart = range.lowerBound + 2;
    return TextEdit{range, heading(title), IndexRange{titleStart, titleStart + length(title)}};
}

std::optional<TextEdit> replaceText(int chapter, std::string_view body, const Script& script) {
    const auto chapters = ScriptChapters::chapters(script);
    if (chapter < 0 || chapter >= static_cast<int>(chapters.size())) return std::nullopt;
    const auto& c = chapters[static_cast<std::size_t>(chapter)];
    // Headings and chapters are looked up with the same index, so the two lists must run in step.
    const int headingEnd = script.headings()[static_cast<std::size_t>(chapter)].sourceRange.upperBound;
    std::string replacement = "\n\n" + text::trimmingWhitespace(body);
    // The body is trimmed and the old spacing is inside the replaced range, so the gap before the
    // next chapter is written anew. The last chapter has none to separate from.
    if (c.sourceRange.upperBound != script.characterCount()) replacement += "\n\n";
    return TextEdit{{headingEnd, c.sourceRange.upperBound}, std::move(replacement), std::nullopt};
}

std::optional<TextEdit> remove(int chapter, bool keepingText, const Script& script) {
    const auto chapters = ScriptChapters::chapters(script);
    if (chapter < 0 || chapter >= static_cast<int>(chapters.size())) return std::nullopt;
    if (!keepingText) return TextEdit{chapters[static_cast<std::size_t>(chapter)].sourceRange, "", std::nullopt};
    const IndexRange line = script.headings()[static_cast<std::size_t>(chapter)].sourceRange;
    // Keeping the text removes the heading and the line breaks right after it, so the body moves
    // up into the heading's place. Spaces at the start of the body stay.
    int end = line.upperBound;
    while (end < script.characterCount() && isLineBreakAt(script, end)) ++end;
    return TextEdit{{line.lowerBound, end}, "", std::nullopt};
}

std::optional<TextEdit> move(int from, int to, const Script& script) {
    const auto chapters = ScriptChapters::chapters(script);
    const int count = static_cast<int>(chapters.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return std::nullopt;

    std::vector<std::string> blocks;
    blocks.reserve(chapters.size());
    for (const auto& c : chapters) blocks.push_back(text::trimmingWhitespace(script.substring(c.sourceRange)));
    std::string moved = std::move(blocks[static_cast<std::size_t>(from)]);
    blocks.erase(blocks.begin() + from);
    // The target is the index after the move, since the chapter is taken out first: moving 0 to 2
    // in A, B, C leaves B, C and then gives B, C, A.
    blocks.insert(blocks.begin() + to, std::move(moved));

    const IndexRange last = chapters.back().sourceRange;
    // The whitespace at the script's end is set aside and put back after the last block, so it
    // stays at the end whichever chapter lands there.
    int contentEnd = last.upperBound;
    while (contentEnd > last.lowerBound && isWhitespaceAt(script, contentEnd - 1)) --contentEnd;

    std::string replacement;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) replacement += "\n\n";
        replacement += blocks[i];
    }
    replacement += script.substring({contentEnd, last.upperBound});
    // One edit spans from the first chapter to the end of the last, so text before the first
    // chapter is untouched. The gaps between chapters all become one blank line.
    return TextEdit{{chapters.front().sourceRange.lowerBound, last.upperBound}, std::move(replacement),
                    std::nullopt};
}

}  // namespace quillaro::ChapterEdits
