/*
 * Renders the paragraph-jump card and the eye-line marker and judges them by reading pixels back.
 * Two helpers turn a rendered card into numbers: one scans the dots' row into runs of bright
 * pixels, the other counts bright pixels near both ends of the arrow's box. The card tests compare
 * those numbers with small tolerances or ratios, and the marker test samples an image it painted
 * itself.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <vector>

#include "GuiApplication.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/EyeLineMarker.h"
#include "quillaro/display/ParagraphJumpHUD.h"

using namespace quillaro;

namespace {

struct Dot {
    int width;
    bool white;
};

// The dots along the row they share, 20 points above the card's bottom edge: runs of pixels
// brighter than the card.
std::vector<Dot> dotsOf(const ParagraphJumpHUD::Rendered& hud) {
    // The extra 2.5 is half a short dot's width of 5, so the scan runs through the dots near
    // mid-height.
    const int y = int(hud.card.bottom() - 20 - 2.5);
    std::vector<Dot> dots;
    int run = 0, brightest = 0;
    for (int x = int(hud.card.left()); x <= int(hud.card.right()); ++x) {
        const int red = hud.image.pixelColor(x, y).red();
        // Short and long dots both exceed 70. A run is stored only when a dimmer pixel follows it,
        // so the last dot needs some card to its right.
        if (red > 70) {
            ++run;
            brightest = std::max(brightest, red);
        } else if (run > 0) {
            // The peak decides, not the average, so dim edge pixels do not make a white dot count
            // as a grey one.
            dots.push_back({run, brightest > 200});
            run = brightest = 0;
        }
    }
    return dots;
}

// Ink in the upper and the lower third of the arrow's box: an arrow's head carries more.
std::pair<int, int> arrowInk(const ParagraphJumpHUD::Rendered& hud) {
    const QRectF arrow(hud.card.center().x() - 17, hud.card.top() + 20, 34, 34);
    auto ink = [&](double from, double to) {
        int count = 0;
        for (int y = int(from); y < int(to); ++y)
            for (int x = int(arrow.left()); x < int(arrow.right()); ++x) count += hud.image.pixelColor(x, y).red() > 150;
        return count;
    };
    // Each band covers 15 rows, 3 outside the box and 12 inside; of the box's 34 rows the middle
    // 10 count for neither end.
    return {ink(arrow.top() - 3, arrow.top() + 12), ink(arrow.bottom() - 12, arrow.bottom() + 3)};
}

struct ParagraphJumpHUDTest : ::testing::Test {
    ParagraphJumpHUDTest() { test::ensureGuiApplication(); }
};

}  // namespace

TEST_F(ParagraphJumpHUDTest, OneDotAParagraphWithTheCurrentOneLong) {
    struct Case {
        int paragraph, count;
        std::vector<bool> long_;  // which dots are long
    };
    const Case cases[] = {
        {3, 7, {false, false, true, false, false, false, false}},
        {1, 1, {true}},
        {0, 0, {false}},                                         // no paragraphs still draw a dot
        {9, 7, {false, false, false, false, false, false, false}},  // beyond the count, none is long
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.paragraph) + " of " + std::to_string(c.count));
        const auto hud = ParagraphJumpHUD::render({c.paragraph, c.count, false, 0}, 1);
        EXPECT_EQ(hud.card.size(), ParagraphJumpHUD::cardSize());
        const auto dots = dotsOf(hud);
        // A wrong count stops the test here, as the loop below indexes c.long_ by the dots found.
        ASSERT_EQ(dots.size(), c.long_.size());
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_EQ(dots[i].white, c.long_[i]) << i;
            EXPECT_NEAR(dots[i].width, c.long_[i] ? 16 : 5, 1.5) << i;
        }
    }
    EXPECT_EQ(DisplayTexts::paragraphOf(3, 7), QStringLiteral("Paragraph 3 of 7"));
}

TEST_F(ParagraphJumpHUDTest, TheArrowPointsTheWayOfTheJump) {
    const auto [downTop, downBottom] = arrowInk(ParagraphJumpHUD::render({3, 7, false, 0}, 1));
    // More than half as much again: with 40 bright pixels above, at least 61 are needed below.
    EXPECT_GT(downBottom, downTop * 3 / 2);
    const auto [upTop, upBottom] = arrowInk(ParagraphJumpHUD::render({3, 7, true, 0}, 1));
    EXPECT_GT(upTop, upBottom * 3 / 2);
}

TEST(EyeLineMarker, TheRuleShowsOnlyWhileTheEyeLineIsAdjusted) {
    // White on black: the pointer's opacity, and the rule's light summed down one column.
    struct Case {
        double emphasis;
        int pointer, rule;
    };
    for (const auto& c : {Case{0, 217, 0}, Case{1, 255, 89}}) {
        QImage image(400, int(EyeLineMarker::height), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        EyeLineMarker::paint(painter, 400, 0, Qt::white, c.emphasis);
        painter.end();
        EXPECT_NEAR(image.pixelColor(24, 11).red(), c.pointer, 3) << c.emphasis;
        int rule = 0;
        // Summed over the column, the rule gives the same light whether it falls on one row or is
        // spread over two.
        for (int y = 0; y < image.height(); ++y) rule += image.pixelColor(300, y).red();
        EXPECT_NEAR(rule, c.rule, 3) << c.emphasis;
    }
}
