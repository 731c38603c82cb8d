/*
 * Breaks a script into display lines, adding words while the measured text fits the width, and
 * maps token positions back to those lines. lines() walks words and headings together in word
 * order, so headings must come sorted by word index. Blank and heading lines carry empty token
 * ranges placed at the next token, which keeps the ranges in the order that both lookups search
 * by.
 */
#include "quillaro/core/LineBreaker.h"

#include <algorithm>

#include "quillaro/core/Script.h"

namespace quillaro {

std::vector<PromptLine> LineBreaker::lines(const Script& script) const {
    const auto& words = script.words();
    const auto& headings = script.headings();
    const int wordCount = static_cast<int>(words.size());

    std::vector<PromptLine> out;
    // The current line: its words as indent spaces and the words joined, as measured.
    std::string measured;
    int lineStart = 0;
    int lineWords = 0;
    int indent = words.empty() ? 0 : words.front().indent;
    std::size_t nextHeading = 0;

    // Closes the line holding words lineStart up to but not including w; with no words it does
    // nothing, so callers may flush freely. The indent is measured with the text but stored as a
    // number, so its spaces are cut off here.
    auto flush = [&](int w) {
        if (lineWords == 0) return;
        const auto& first = words[static_cast<std::size_t>(lineStart)];
        const auto& last = words[static_cast<std::size_t>(w - 1)];
        out.push_back({measured.substr(static_cast<std::size_t>(indent)),
                       {first.tokenRange.lowerBound, last.tokenRange.upperBound}, {lineStart, w}, indent,
                       std::nullopt});
        lineWords = 0;
        lineStart = w;
    };
    auto blank = [&](int token, int w) { out.push_back({"", {token, token}, {w, w}, 0, std::nullopt}); };
    auto placeHeadings = [&](int w) {
        while (nextHeading < headings.size() && headings[nextHeading].wordIndex == w) {
            const auto& h = headings[nextHeading++];
            flush(w);
            // Breaks before a heading add blank lines only once something stands above it, so the
            // output never opens with blanks from a heading.
            if (!out.empty())
                for (int i = 1; i < h.breaksBefore; ++i) blank(h.firstToken, w);
            out.push_back({"", {h.firstToken, h.firstToken}, {w, w}, 0, h.title});
        }
    };

    for (int w = 0; w < wordCount; ++w) {
        const auto& word = words[static_cast<std::size_t>(w)];
        placeHeadings(w);
        if (word.breaksBefore >= 1) {
            // The flush comes before the new indent is taken, since it cuts the old line by the
            // old indent. Three breaks end the line and add two blank ones.
            flush(w);
            for (int i = 1; i < word.breaksBefore; ++i) blank(word.tokenRange.lowerBound, w);
            indent = word.indent;
        }
        if (lineWords > 0) {
            const std::size_t before = measured.size();
            measured += ' ';
            measured += word.text;
            // Only a line that already has words is tested, so a single word wider than the width
            // gets a line of its own. Wrapped lines keep the indent.
            if (width < measure(measured)) {
                measured.resize(before);
                flush(w);
            }
        }
        if (lineWords == 0) {
            measured.assign(static_cast<std::size_t>(indent), ' ');
            measured += word.text;
            lineStart = w;
        }
        ++lineWords;
    }
    flush(wordCount);
    // Headings after the last word carry wordCount as their index, which the loop never reaches.
    placeHeadings(wordCount);
    return out;
}

std::optional<int> LineBreaker::line(int token, const std::vector<PromptLine>& lines) {
    if (token < 0 || lines.empty()) return std::nullopt;
    int low = 0, high = static_cast<int>(lines.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const auto& range = lines[static_cast<std::size_t>(mid)].tokenRange;
        // An empty range at t sends token t to the right, towards the line whose words start
        // there.
        if (range.contains(token)) return mid;
        if (token < range.lowerBound) high = mid - 1;
        else low = mid + 1;
    }
    return std::nullopt;
}

double LineBreaker::lineIndex(double position, const std::vector<PromptLine>& lines) {
    if (lines.empty()) return 0;
    const double p = std::max(position, 0.0);
    const std::size_t count = lines.size();
    // Token ranges never decrease along the lines, so the first text line ending after p is
    // found by binary search over the upper bounds.
    const auto first = std::partition_point(lines.begin(), lines.end(), [&](const PromptLine& l) {
        return !(p < l.tokenRange.upperBound);
    });
    for (auto it = first; it != lines.end(); ++it) {
        if (it->isBlank()) continue;
        const auto i = static_cast<std::size_t>(it - lines.begin());
        const auto& range = it->tokenRange;
        // A position before the line's first token clamps to 0, and an empty range must not be
        // divided by.
        const double f = range.isEmpty() ? 0 : std::clamp((p - range.lowerBound) / range.count(), 0.0, 1.0);
        std::size_t blanks = 0;
        while (i + 1 + blanks < count && lines[i + 1 + blanks].isBlank()) ++blanks;
        // The line and the blanks below it are crossed as one stretch. For tokens 10 to 14 at
        // position 11 with one blank following, f is 0.25 and the result i + 0.5.
        return static_cast<double>(i) + f * static_cast<double>(blanks + 1);
    }
    const bool anyText = std::any_of(lines.begin(), lines.end(), [](const PromptLine& l) { return !l.isBlank(); });
    return anyText ? static_cast<double>(count) : 0;
}

}  // namespace quillaro
