/*
 * Checks the rules behind four display settings: the light or dark choice, the steps of the editor
 * text size, the stored list of open sections and the sharing of width between panes. The tests
 * call plain functions and value types and compare results, with no window or settings store
 * involved. Much of the weight lies on odd input, such as missing or unknown stored text, sizes
 * outside the range and too little room.
 */
#include <numeric>

#include <gtest/gtest.h>

#include "quillaro/core/AppAppearance.h"
#include "quillaro/core/EditorTextSize.h"
#include "quillaro/core/OpenSections.h"
#include "quillaro/core/PaneLayout.h"

namespace quillaro {
namespace {

TEST(AppAppearance, StoredResolvedAndNotes) {
    EXPECT_EQ(allCases<AppAppearance>().size(), 3u);
    EXPECT_EQ(title(AppAppearance::system), "System");
    EXPECT_EQ(rawValue(AppAppearance::dark), "dark");
    EXPECT_EQ(fromRawValue<AppAppearance>("light"), AppAppearance::light);
    // Raw values are matched with their case, so "Dark" is unknown.
    EXPECT_FALSE(fromRawValue<AppAppearance>("Dark"));

    // Missing or unknown stored text falls back to system, where fromRawValue gives nothing.
    EXPECT_EQ(appAppearance(std::nullopt), AppAppearance::system);
    EXPECT_EQ(appAppearance("Dark"), AppAppearance::system);
    EXPECT_EQ(appAppearance("dark"), AppAppearance::dark);
    EXPECT_EQ(appAppearance("light"), AppAppearance::light);
    EXPECT_EQ(appAppearance("system"), AppAppearance::system);

    // The flag says whether the desktop is dark; it matters only for system.
    EXPECT_EQ(resolved(AppAppearance::system, true), AppAppearanceScheme::dark);
    EXPECT_EQ(resolved(AppAppearance::system, false), AppAppearanceScheme::light);
    EXPECT_EQ(resolved(AppAppearance::light, true), AppAppearanceScheme::light);
    EXPECT_EQ(resolved(AppAppearance::dark, false), AppAppearanceScheme::dark);

    EXPECT_EQ(note(AppAppearance::light, true), "Quillaro stays light whatever your desktop is set to.");
    EXPECT_EQ(note(AppAppearance::dark, false), "Quillaro stays dark whatever your desktop is set to.");
    EXPECT_EQ(note(AppAppearance::system, true),
              "Follows your computer, so it changes when your desktop does. Right now it is dark.");
    EXPECT_EQ(note(AppAppearance::system, false),
              "Follows your computer, so it changes when your desktop does. Right now it is light.");
}

TEST(EditorTextSize, Steps) {
    // A size between two steps moves to the next step in the chosen direction: 20 goes up to 21 or
    // down to 19. Outside 15 to 28 both directions land on the nearest end, so even "smaller"
    // turns 14 into 15. Clamping applies the limits without snapping, which is why 22.5 stays.
    const struct {
        double size, bigger, smaller, clamped;
    } cases[] = {
        {19, 21, 17, 19}, {20, 21, 19, 20},    {28, 28, 24, 28}, {30, 28, 28, 28}, {15, 17, 15, 15},
        {14, 15, 15, 15}, {24, 28, 21, 24},    {17, 19, 15, 17}, {22.5, 24, 21, 22.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditorTextSize::bigger(c.size), c.bigger) << c.size;
        EXPECT_EQ(EditorTextSize::smaller(c.size), c.smaller) << c.size;
        EXPECT_EQ(EditorTextSize::clamped(c.size), c.clamped) << c.size;
    }
    EXPECT_EQ(EditorTextSize::standard, 19);
}

TEST(OpenSections, StoredForm) {
    using S = std::set<std::string>;
    EXPECT_EQ(OpenSections("layout,type", S{"speech"}).ids, (S{"layout", "type"}));
    EXPECT_EQ(OpenSections(",,type,", S{"speech"}).ids, (S{"type"}));
    // Spaces are part of an id; only empty entries between commas are dropped.
    EXPECT_EQ(OpenSections(" type, layout", S{}).ids, (S{" type", " layout"}));
    // An empty string means that everything was closed, while a missing value, as in the next
    // check, opens the defaults.
    EXPECT_TRUE(OpenSections("", S{"speech"}).ids.empty());
    EXPECT_EQ(OpenSections(std::nullopt, S{"type", "layout"}).ids, (S{"type", "layout"}));

    OpenSections sections(std::nullopt, S{"type", "layout"});
    EXPECT_TRUE(sections.contains("type"));
    EXPECT_FALSE(sections.contains("colours"));
    sections.toggle("colours");
    // Ids are written in sorted order, not in the order they were opened.
    EXPECT_EQ(sections.stored(), "colours,layout,type");
    sections.toggle("layout");
    EXPECT_EQ(sections.stored(), "colours,type");
    EXPECT_EQ(OpenSections(sections.stored(), S{}), sections);
    EXPECT_EQ(OpenSections("", S{}).stored(), "");
    // The order is by character code, so capitals come before small letters.
    EXPECT_EQ(OpenSections("b,Z,a", S{}).stored(), "Z,a,b");
}

TEST(PaneLayout, Fit) {
    using P = PaneLayout::Pane;
    const std::vector<P> two{P(300, 240), P(600, 300)};
    auto widths = PaneLayout::fit(two, 1000, 300);
    ASSERT_EQ(widths.size(), 2u);
    // Of 1000, 300 is set aside, leaving 700 for panes that prefer 900. The missing 200 is shared
    // by how far each pane can shrink, 60 and 300 of 360 together, giving about 266.67 and 433.33.
    EXPECT_NEAR(widths[0], 300 - 200 * 60.0 / 360, 1e-9);
    EXPECT_NEAR(widths[1], 600 - 200 * 300.0 / 360, 1e-9);
    EXPECT_NEAR(widths[0] + widths[1], 700, 1e-9);
    // Only 100 is left, less than the minimums need, so the panes stop at their minimums and
    // overflow.
    EXPECT_EQ(PaneLayout::fit(two, 400, 300), (std::vector<double>{240, 300}));
    // Spare room is not handed out; panes stay at their preferred widths.
    EXPECT_EQ(PaneLayout::fit(two, 2000, 300), (std::vector<double>{300, 600}));
    EXPECT_EQ(PaneLayout::fit(two, 100, 300), (std::vector<double>{240, 300}));  // no room at all
    // Neither pane can shrink, so a share of the total slack would be 0 / 0; the widths must come
    // back unchanged.
    EXPECT_EQ(PaneLayout::fit({P(200, 200), P(100, 100)}, 250, 0), (std::vector<double>{200, 100}));
    EXPECT_EQ(PaneLayout::fit({P(0, 0)}, -5, 0), (std::vector<double>{0}));
    EXPECT_TRUE(PaneLayout::fit({}, 1000, 0).empty());
    // A preferred width below the minimum is raised to it.
    EXPECT_EQ(P(100, 200).preferred, 200);
    EXPECT_EQ(P(100, 200).minimum, 200);
}

}  // namespace
}  // namespace quillaro
