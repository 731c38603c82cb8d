/*
 * Works out how far a cursor has got, in two independent ways. The script's words give the text
 * line and the fraction read, and the laid-out lines give the paragraph and the line within it.
 * When a step finds nothing to measure, the fields it would set keep their initial values.
 */
#include "quillaro/core/ReadingProgress.h"

#include "ReadingTexts.h"

#include <algorithm>
#include <limits>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/PromptParagraphs.h"
#include "quillaro/core/Script.h"

namespace quillaro {

ReadingProgress::ReadingProgress(const Script& script, int cursor, const std::vector<PromptLine>& givenLines) {
    const auto& words = script.words();
    int textLines = 0;
    // Several breaks in a row still start one text line, so blank lines are not counted.
    for (std::size_t w = 0; w < words.size(); ++w)
        if (w == 0 || words[w].breaksBefore >= 1) ++textLines;
    lineCount = std::max(textLines, 1);

    // The word holding the cursor: token ranges are contiguous and ordered.
    const auto word = std::partition_point(words.begin(), words.end(),
                                           [&](const ScriptWord& w) { return w.tokenRange.upperBound <= cursor; });
    if (cursor >= 0 && word != words.end() && word->tokenRange.contains(cursor)) {
        line = 0;
        for (auto w = words.begin(); w <= word; ++w)
            if (w == words.begin() || w->breaksBefore >= 1) ++line;
        // The word at the cursor counts as read: the third of 12 words gives 0.25.
        fraction = static_cast<double>(word - words.begin() + 1) / static_cast<double>(words.size());
    }

    // Without given lines the script is laid out at infinite width with text measuring 0, so width
    // gives no cause to wrap.
    const std::vector<PromptLine> laidOut =
        givenLines.empty()
            ? LineBreaker(std::numeric_limits<double>::infinity(), [](const std::string&) { return 0.0; }).lines(script)
            : std::vector<PromptLine>{};
    const auto& lines = givenLines.empty() ? laidOut : givenLines;
    const auto blocks = PromptParagraphs::blocks(lines);
    if (blocks.empty()) return;

    const int at = LineBreaker::line(std::max(cursor, 0), lines).value_or(blocks.front().lowerBound);
    // A position beyond the last block stays with that block.
    std::size_t b = blocks.size() - 1;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].upperBound > at) {
            b = i;
            break;
        }
    paragraph = static_cast<int>(b) + 1;
    paragraphLine = std::max(at - blocks[b].lowerBound, 0) + 1;
    paragraphLineCount = blocks[b].count();
}

std::string ReadingProgress::label() const {
    std::string out(readingTexts::paragraph);
    out += std::to_string(paragraph);
    out += readingTexts::line;
    out += std::to_string(paragraphLine);
    out += readingTexts::of;
    out += std::to_string(paragraphLineCount);
    return out;
}

}  // namespace quillaro
