/*
 * Checks how a window frame is moved, and shrunk if need be, to lie wholly inside a screen's
 * available area.
 */
#include <gtest/gtest.h>

#include "quillaro/kit/ScreenFit.h"

namespace quillaro {
namespace {

TEST(ScreenFit, AWindowIsBroughtWhollyOntoTheAvailableAreaAndNoLargerThanIt) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect beside(1920, 0, 2560, 1440);
    // A frame that fits keeps its size and moves the least distance: bottom 735 + 360 = 1095
    // passes 1080 by 15, so y becomes 720. On the right-hand screen, which ends at x 1920 + 2560 =
    // 4480, a 420 wide frame goes to 4060.
    struct Case {
        const char* what;
        QRect frame, available, placed;
    } cases[] = {
        {"inside stays", {100, 80, 1180, 720}, screen, {100, 80, 1180, 720}},
        {"below the edge moves up", {750, 735, 420, 360}, screen, {750, 720, 420, 360}},
        {"taller than the screen", {0, 0, 1180, 1251}, screen, {0, 0, 1180, 1080}},
        {"left of the screen", {-300, 10, 420, 360}, screen, {0, 10, 420, 360}},
        {"larger both ways", {-5, -5, 2500, 1300}, screen, {0, 0, 1920, 1080}},
        {"on a screen to the right", {4200, 1300, 420, 360}, beside, {4060, 1080, 420, 360}},
        {"under a top panel", {200, 0, 800, 600}, QRect(0, 32, 1920, 1048), {200, 32, 800, 600}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenFit::fitted(c.frame, c.available), c.placed) << c.what;
}

}  // namespace
}  // namespace quillaro
