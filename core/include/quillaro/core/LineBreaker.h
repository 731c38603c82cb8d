#pragma once

// Lays a script out into cue-display lines for a width, measuring text through a function the
// display supplies (its font's metrics). Source line breaks, blank lines, indents and chapter
// headings are kept; a word wider than the width gets a line of its own and is never split.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/PromptLine.h"

namespace quillaro {

class Script;

class LineBreaker {
public:
    using Measure = std::function<double(const std::string&)>;

    LineBreaker(double width, Measure measure) : width(width), measure(std::move(measure)) {}

    double width;
    Measure measure;

    // Calls measure once for each word that is not the first of its line.
    std::vector<PromptLine> lines(const Script& script) const;

    // The line whose tokens hold the token (binary search), or nothing.
    static std::optional<int> line(int token, const std::vector<PromptLine>& lines);
    // A fractional line index for a fractional token position: reading through a line's tokens
    // crosses that line and the blank lines after it.
    static double lineIndex(double position, const std::vector<PromptLine>& lines);
};

}  // namespace quillaro
