/*
 * Checks how items of given sizes are broken into rows and what total size those rows take, with a
 * fixed width or with none. Spacing, 6 throughout, separates both neighbours and rows.
 */
#include <gtest/gtest.h>

#include "quillaro/kit/FlowLayout.h"

namespace quillaro {
namespace {

std::vector<std::vector<int>> indices(const std::vector<FlowRow>& rows) {
    std::vector<std::vector<int>> out;
    for (const auto& r : rows) out.push_back(r.indices);
    return out;
}

TEST(FlowLayout, ChipsThatExactlyReachTheWidthShareARow) {
    const std::vector<QSizeF> chips(3, QSizeF(50, 24));
    // 3 × 50 + 2 × 6 = 162 fits exactly; one unit less pushes the third chip down.
    EXPECT_EQ(indices(flowRows(chips, 162, 6)), (std::vector<std::vector<int>>{{0, 1, 2}}));
    EXPECT_EQ(indices(flowRows(chips, 161, 6)), (std::vector<std::vector<int>>{{0, 1}, {2}}));
    // The reported width is the one offered, 161, not the 106 the wider row uses.
    EXPECT_EQ(flowSize(chips, 161.0, 6), QSizeF(161, 24 + 6 + 24));
}

TEST(FlowLayout, WithoutAWidthEverythingIsOneRow) {
    const std::vector<QSizeF> chips{{40, 20}, {70, 30}, {10, 10}};
    const auto rows = flowRows(chips, std::numeric_limits<double>::infinity(), 6);
    ASSERT_EQ(rows.size(), 1u);
    // Widths add up to 132 with the gaps, and the tallest chip sets the height.
    EXPECT_EQ(flowSize(chips, std::nullopt, 6), QSizeF(40 + 6 + 70 + 6 + 10, 30));
}

TEST(FlowLayout, NoItemsTakeNoHeight) {
    EXPECT_TRUE(flowRows({}, 100, 6).empty());
    EXPECT_EQ(flowSize({}, 100.0, 6), QSizeF(100, 0));
    EXPECT_EQ(flowSize({}, std::nullopt, 6), QSizeF(0, 0));
}

TEST(FlowLayout, AWideItemKeepsItsWidthAndTallItemsSetTheRowHeight) {
    const std::vector<QSizeF> items{{300, 20}, {30, 40}, {30, 10}, {500, 12}};
    const auto rows = flowRows(items, 100, 6);
    // 300 exceeds 100 yet gets a row to itself; 30 + 6 + 30 = 66 fits, and adding 500 would not.
    EXPECT_EQ(indices(rows), (std::vector<std::vector<int>>{{0}, {1, 2}, {3}}));
    EXPECT_EQ(rows[0].width, 300);
    EXPECT_EQ(rows[1].height, 40);
    EXPECT_EQ(flowSize(items, 100.0, 6).height(), 20 + 6 + 40 + 6 + 12);
}

}  // namespace
}  // namespace quillaro
