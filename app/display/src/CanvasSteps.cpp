/*
 * Answers where a step by line or paragraph leads, and whether a line step goes on browsing or
 * ends it, by asking the navigation code for a target and comparing lines.
 */
#include "quillaro/display/CanvasSteps.h"

#include <algorithm>

#include "quillaro/core/CuelineNavigation.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/PromptParagraphs.h"
#include "quillaro/core/ReadingProgress.h"

namespace quillaro {

LineStep CanvasSteps::lines(int steps, int cursor, std::optional<int> browseOrigin,
                            const std::vector<PromptLine>& lines) {
    const auto target = CuelineNavigation::lineStart(steps, cursor, lines);
    if (!target) return {};
    if (browseOrigin) {
        // Positions are compared by line, so any target on the line where browsing began counts as
        // the return. A negative origin is read as 0.
        const auto targetLine = LineBreaker::line(*target, lines);
        const auto originLine = LineBreaker::line(std::max(*browseOrigin, 0), lines);
        if (targetLine == originLine) return {LineStep::Kind::returnFromBrowsing, *target};
    }
    return {LineStep::Kind::browse, *target};
}

std::optional<int> CanvasSteps::paragraphTarget(int steps, int cursor, const std::vector<PromptLine>& lines) {
    return CuelineNavigation::paragraphStart(steps, cursor, lines);
}

ParagraphJump CanvasSteps::announcement(const Script& script, int target, const std::vector<PromptLine>& lines,
                                        bool up, double at) {
    return {ReadingProgress(script, target, lines).paragraph, int(PromptParagraphs::blocks(lines).size()), up, at};
}

}  // namespace quillaro
