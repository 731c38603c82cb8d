#pragma once

#include <optional>
#include <vector>

#include "quillaro/core/PromptLine.h"
#include "quillaro/display/ParagraphJump.h"

namespace quillaro {

class Script;

// What a wheel or arrow-key line step does to the session: nothing, browse to a token, or,
// when it lands back on the line where browsing began, return there.
struct LineStep {
    enum class Kind { none, browse, returnFromBrowsing };
    Kind kind = Kind::none;
    int target = 0;

    bool operator==(const LineStep&) const = default;
};

namespace CanvasSteps {

LineStep lines(int steps, int cursor, std::optional<int> browseOrigin, const std::vector<PromptLine>& lines);

// Where a paragraph step lands, or nothing.
std::optional<int> paragraphTarget(int steps, int cursor, const std::vector<PromptLine>& lines);
// The announcement of a jump to the token.
ParagraphJump announcement(const Script& script, int target, const std::vector<PromptLine>& lines, bool up,
                           double at);

}  // namespace CanvasSteps
}  // namespace quillaro
