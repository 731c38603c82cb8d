/*
 * Checks how a palette is derived from a theme and the optional text, highlight and marker
 * colours, how shown colours convert back to RGBA, how themes are read from raw strings, and how
 * the cue font measures text. The palette cases work on plain colour values; the font case alone
 * creates an application first.
 */
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include "quillaro/display/CuelineFont.h"
#include "quillaro/display/CuelinePalette.h"

using namespace quillaro;

namespace {

QColor grey(double g) { return QColor::fromRgbF(float(g), float(g), float(g)); }

}  // namespace

TEST(CuelinePalette, ClassicWithoutCustomColoursHasAWhiteAutomaticMarker) {
    const CuelinePalette p(CuelineTheme::classic);
    EXPECT_EQ(p.background, grey(0));
    EXPECT_EQ(p.spoken, grey(0.28));
    EXPECT_EQ(p.upcoming, grey(0.62));
    EXPECT_EQ(p.current, grey(1));
    EXPECT_EQ(p.marker, grey(1));
}

TEST(CuelinePalette, ACustomTextColourGivesUpcomingAndAFadedSpokenInEveryTheme) {
    for (auto theme : allCases<CuelineTheme>()) {
        SCOPED_TRACE(rawValue(theme));
        const CuelinePalette p(theme, RGBA(1, 0, 0, 1));
        EXPECT_EQ(p.upcoming, QColor::fromRgbF(1, 0, 0, 1));
        // Only the alpha is faded, from 1 to 0.35. The next check uses rgb(), which leaves alpha
        // out, so it shows that the red itself is unchanged.
        EXPECT_NEAR(p.spoken.alphaF(), 0.35, 1e-4);
        EXPECT_EQ(p.spoken.rgb(), QColor(Qt::red).rgb());
        EXPECT_EQ(p.background, CuelinePalette(theme).background);
    }
}

TEST(CuelinePalette, AHighlightLikeTheBackgroundGetsAContrastingMarker) {
    // Left automatic, the marker cannot follow a highlight that vanishes into the background: near
    // white on paper gives black, black on classic gives white. The fourth argument is an explicit
    // marker colour and is used as it stands.
    const CuelinePalette paper(CuelineTheme::paper, std::nullopt, RGBA(0.96, 0.96, 0.96, 1));
    EXPECT_EQ(paper.marker, grey(0));
    const CuelinePalette classic(CuelineTheme::classic, std::nullopt, RGBA(0, 0, 0, 1));
    EXPECT_EQ(classic.marker, grey(1));
    const CuelinePalette custom(CuelineTheme::classic, std::nullopt, std::nullopt, RGBA(0, 1, 0, 1));
    EXPECT_EQ(custom.marker, QColor::fromRgbF(0, 1, 0));
}

TEST(CuelinePalette, ShownColoursConvertBackClamped) {
    // Channels outside 0 to 1 are cut to the nearest end: 1.4 becomes 1 and -0.2 becomes 0.
    EXPECT_EQ(rgbaFrom(QColor::fromRgbF(1.4f, -0.2f, 0.5f, 1)), RGBA(1, 0, 0.5, 1));
    // A default-constructed QColor is invalid, which reads as no colour rather than as black.
    EXPECT_EQ(rgbaFrom(QColor()), std::nullopt);
    EXPECT_EQ(rgbaFrom(QColor::fromHsvF(0, 1, 1)), RGBA(1, 0, 0, 1));
}

TEST(CuelineTheme, RawValuesMatchExactly) {
    EXPECT_EQ(fromRawValue<CuelineTheme>("amber"), CuelineTheme::amber);
    EXPECT_EQ(fromRawValue<CuelineTheme>("Amber"), std::nullopt);
    EXPECT_EQ(title(CuelineTheme::paper), "Paper");
    EXPECT_EQ(allCases<CuelineTheme>().size(), 3u);
}

TEST(CuelineFont, MeasuresLikeItDraws) {
    test::ensureGuiApplication();
    const QFont font = CuelineFont{60}.font();
    EXPECT_EQ(font.pixelSize(), 60);
    EXPECT_EQ(font.weight(), QFont::Medium);
    EXPECT_EQ(textWidth("", font), 0);
    const double word = textWidth("Welcome", font);
    EXPECT_GT(word, 100);
    EXPECT_GT(textWidth("Welcome back", font), word);
}
