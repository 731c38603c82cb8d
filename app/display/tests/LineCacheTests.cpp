/*
 * Checks the cache of wrapped script lines and the measurer behind it. The cache should lay out
 * again only when its key changes, that is the text, the width or the font size in whole points.
 * The other tests compare measured widths with the width of the text as drawn, since a difference
 * would make lines wrap too early or run past the edge.
 */
#include <gtest/gtest.h>

#include <string>

#include "GuiApplication.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/CuelineFont.h"
#include "quillaro/display/LineCache.h"
#include "quillaro/display/PromptLineText.h"

using namespace quillaro;

namespace {

// Offers what makes measuring hard: headings, a blank line, a four-space indent, kerning pairs and
// quotes outside ASCII.
const char* const speech =
    "# Welcome\n"
    "Good evening, and thank you all for coming tonight. We have waited a long time for this, "
    "and I am glad we are finally here together in one room.\n\n"
    "    Indented, a quotation: “Wafer-thin fjords, AVATAR, Type and WAVE” — with kerning pairs "
    "like To, Ty, Va, AV, LT and quotes ‘yes’.\n"
    "# Second chapter\n"
    "Short line.\n";

struct LineCacheTest : ::testing::Test {
    LineCacheTest() { test::ensureGuiApplication(); }
};

}  // namespace

TEST_F(LineCacheTest, LaysOutAgainOnlyForANewTextOrWholePointWidthOrSize) {
    LineCache cache;
    int keys = 0, lines = 0;
    QObject::connect(&cache, &LineCache::keyChanged, [&] { ++keys; });
    QObject::connect(&cache, &LineCache::cachedChanged, [&] { ++lines; });
    const Script script(speech);
    // Kept as a copy, so that later layouts in the same cache cannot change it before the
    // comparison below.
    const auto first = cache.lines(script, 800.2, 60);
    // 800.9 is cut to 800 and 60.7 to 60, the same key as before, so neither a layout nor a signal
    // may follow.
    cache.lines(script, 800.9, 60.7);
    EXPECT_EQ(cache.layouts(), 1);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(cache.key(), (LineCache::Key{std::hash<std::string>{}(script.text()), 800, 60}));

    cache.lines(Script(std::string(speech) + "!"), 800.9, 60);
    EXPECT_EQ(cache.layouts(), 2);
    cache.lines(script, 801, 60);
    EXPECT_EQ(cache.layouts(), 3);
    // The same lines at another width are laid out, but are no change of the lines.
    EXPECT_EQ(cache.cached(), first);
    EXPECT_EQ(keys, 3);
    EXPECT_EQ(lines, 3);
}

TEST_F(LineCacheTest, MeasuredLinesAreAsWideAsDrawingLaysThemOut) {
    for (const double size : {24.0, 37.5, 60.0, 120.0, 160.0}) {
        const QFont font = CuelineFont{size}.font();
        const double width = 1200;
        LineCache cache;
        const Script script(speech);
        const auto& laid = cache.lines(script, width, size);
        int measured = 0;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            const auto& line = laid[i];
            if (line.isBlank()) continue;
            // A line keeps its indent as a count, so the leading spaces are put back before
            // measuring.
            const std::string text = std::string(std::size_t(line.indent), ' ') + line.text;
            const double drawn = textWidth(lineText(line), font);
            EXPECT_NEAR(LineMeasurer(font).width(text), drawn, 0.5) << size << ": " << text;
            // True only where the next line was made by wrapping: it is not blank, and its first
            // word has no line break before it in the script.
            const bool wordsFollow = i + 1 < laid.size() && !laid[i + 1].isBlank() &&
                                     script.words()[std::size_t(laid[i + 1].wordRange.lowerBound)].breaksBefore == 0;
            // A single word wider than the column has nowhere to wrap, so the limit applies from
            // two words on.
            if (line.wordRange.count() > 1) {
                EXPECT_LE(drawn, width + 0.5) << size << ": " << text;
            }
            if (wordsFollow) {
                const auto& next = script.words()[std::size_t(laid[i + 1].wordRange.lowerBound)].text;
                // The next word must not have fitted; otherwise the line was broken too early.
                EXPECT_GT(textWidth(lineText(line) + " " + QString::fromStdString(next), font), width) << text;
            }
            ++measured;
        }
        // Guards against passing without having compared anything, should the layout come back
        // empty or blank.
        EXPECT_GE(measured, 3) << size;
    }
}

TEST_F(LineCacheTest, AMeasurerGrowingALineWordByWordAgreesWithMeasuringItWhole) {
    const QFont font = CuelineFont{60}.font();
    // This one measurer is kept through the loop, so whatever it carries over from shorter text
    // must give the same width as a fresh one measuring the whole line.
    LineMeasurer growing(font);
    std::string line = "  Wafer";
    for (const char* word : {"thin", "AVATAR", "fjords,", "“To", "Ty”"}) {
        line += std::string(" ") + word;
        EXPECT_NEAR(growing.width(line), LineMeasurer(font).width(line), 1e-9) << line;
        EXPECT_NEAR(growing.width(line), textWidth(QString::fromStdString(line), font), 0.5) << line;
    }
}
