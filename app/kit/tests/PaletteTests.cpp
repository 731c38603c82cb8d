/*
 * Pins the palette's colours in both appearances, the alpha of its translucent entries and the
 * aliases that must share one object. A deliberate palette change has to be made here as well.
 * Resolution is given an explicit scheme, so the shared appearance plays no part in those checks.
 */
#include <gtest/gtest.h>

#include "quillaro/kit/AppPalette.h"

namespace quillaro {
namespace {

TEST(AppPalette, PairsResolveToTheirHalvesInEachAppearance) {
    struct Case {
        // A reference, so the table tests the palette's own objects.
        const DynamicColour& colour;
        QColor light, dark;
    } cases[] = {
        {AppPalette::window, QColor(0xF7, 0xF6, 0xF3), QColor(0x1A, 0x1A, 0x1C)},
        {AppPalette::sidebar, QColor(0xEF, 0xED, 0xE8), QColor(0x22, 0x22, 0x25)},
        {AppPalette::ink, QColor(0x26, 0x24, 0x1F), QColor(0xED, 0xED, 0xF0)},
        {AppPalette::raised, QColor(0xFF, 0xFF, 0xFF), QColor(0x3A, 0x3A, 0x3F)},
        {AppPalette::accent, QColor(0x1D, 0x1D, 0x1F), QColor(0xF2, 0xF2, 0xF5)},
        {AppPalette::onAccent, QColor(0xFF, 0xFF, 0xFF), QColor(0x1A, 0x1A, 0x1C)},
    };
    for (const auto& c : cases) {
        // rgba() includes the alpha, so these pairs must also be fully opaque.
        EXPECT_EQ(c.colour.resolved(AppAppearanceScheme::light).rgba(), c.light.rgba());
        EXPECT_EQ(c.colour.resolved(AppAppearanceScheme::dark).rgba(), c.dark.rgba());
    }
}

TEST(AppPalette, TranslucentPairsKeepTheirAlpha) {
    // QColor stores alpha as an integer, hence the small tolerance.
    EXPECT_NEAR(AppPalette::fill.resolved(AppAppearanceScheme::light).alphaF(), 0.05, 0.001);
    // rgb() ignores the alpha, so black at 0.05 still equals plain black.
    EXPECT_EQ(AppPalette::fill.resolved(AppAppearanceScheme::light).rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(AppPalette::hairline.resolved(AppAppearanceScheme::dark).alphaF(), 0.09, 0.001);
    EXPECT_EQ(AppPalette::hairline.resolved(AppAppearanceScheme::dark).rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(AppPalette::nsWordHighlight.resolved(AppAppearanceScheme::dark).alphaF(), 0.20, 0.001);
    // The scrim and shadow are read without a scheme: one value serves both appearances.
    EXPECT_NEAR(AppPalette::scrim.colour().alphaF(), 0.78, 0.001);
    EXPECT_NEAR(AppPalette::shadow.colour().alphaF(), 0.22, 0.001);
}

TEST(AppPalette, PlatformFormsAreTheSameColours) {
    // Same address, not merely equal values: the two names can't drift apart.
    EXPECT_EQ(&AppPalette::window, &AppPalette::nsWindow);
    EXPECT_EQ(&AppPalette::accent, &AppPalette::nsAccent);
}

// Fixed halves are plain colours and need no resolving; their values match the window, sidebar and
// ink pairs tested above.
TEST(AppPalette, FixedHalvesStayWhateverTheAppearance) {
    EXPECT_EQ(AppPalette::Fixed::light.window, QColor(0xF7, 0xF6, 0xF3));
    EXPECT_EQ(AppPalette::Fixed::light.sidebar, QColor(0xEF, 0xED, 0xE8));
    EXPECT_EQ(AppPalette::Fixed::light.text, QColor(0x26, 0x24, 0x1F));
    EXPECT_EQ(AppPalette::Fixed::dark.window, QColor(0x1A, 0x1A, 0x1C));
    EXPECT_EQ(AppPalette::Fixed::dark.sidebar, QColor(0x22, 0x22, 0x25));
    EXPECT_EQ(AppPalette::Fixed::dark.text, QColor(0xED, 0xED, 0xF0));
}

}  // namespace
}  // namespace quillaro
