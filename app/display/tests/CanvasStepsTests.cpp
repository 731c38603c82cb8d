/*
 * Checks where a line step or a paragraph jump lands in a small fixed script, with positions given
 * as token numbers. The fixture breaks the script into lines once per test, and the CanvasSteps
 * functions work on those lines without a canvas.
 */
#include <gtest/gtest.h>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/CanvasSteps.h"

using namespace quillaro;

namespace {

// Lines "A b c", "d e f", a blank, "g h", "i j": tokens 0-2, 3-5, 6-7, 8-9; two paragraphs.
struct CanvasStepsTest : ::testing::Test {
    Script script{"A b c\nd e f\n\ng h\ni j"};
    std::vector<PromptLine> lines =
        LineBreaker(1e6, [](const std::string& s) { return double(s.size()); }).lines(script);
};

}  // namespace

TEST_F(CanvasStepsTest, ALineStepBrowsesUnlessItLandsOnTheLineBrowsingBeganOn) {
    // The blank line counts as a line of its own, though it holds no token and steps pass over it.
    ASSERT_EQ(lines.size(), 5u);
    using K = LineStep::Kind;
    struct Case {
        const char* name;
        int steps, cursor;
        std::optional<int> origin;
        LineStep step;
    };
    // From token 6 one step up skips the blank and lands on token 3; origin 4 lies on that same
    // line, so browsing ends. An origin of -1 stands for the first line. A step off either end
    // yields the default, empty step.
    const Case cases[] = {
        {"down from the first line", 1, 0, std::nullopt, {K::browse, 3}},
        {"back onto the origin's line", -1, 6, 4, {K::returnFromBrowsing, 3}},
        {"elsewhere while browsing", 1, 6, 4, {K::browse, 8}},
        {"back to the start before any match", -1, 3, -1, {K::returnFromBrowsing, 0}},
        {"past the last line", 1, 9, std::nullopt, {}},
        {"before the first line", -1, 0, std::nullopt, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CanvasSteps::lines(c.steps, c.cursor, c.origin, lines), c.step) << c.name;
}

TEST_F(CanvasStepsTest, AParagraphJumpIsAnnouncedWithItsNumberAndTheCount) {
    // From token 1 the next paragraph starts at token 6, not at the blank line.
    const auto target = CanvasSteps::paragraphTarget(1, 1, lines);
    ASSERT_EQ(target, 6);
    const auto jump = CanvasSteps::announcement(script, *target, lines, false, 3.5);
    EXPECT_EQ(jump, (ParagraphJump{2, 2, false, 3.5}));
    EXPECT_EQ(CanvasSteps::paragraphTarget(-1, 6, lines), 0);
    // The same paragraph at another time is another jump.
    EXPECT_NE(jump, (ParagraphJump{2, 2, false, 4.5}));
}
