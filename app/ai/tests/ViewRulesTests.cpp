// The views' rules as plain values: what the composer, the switcher, the review and the settings
// tab show in each state of the store, the review's counts and the glyph's geometry.

#include <gtest/gtest.h>

#include "quillaro/ai/AISparkle.h"
#include "quillaro/ai/AIViewRules.h"
#include "quillaro/ai/AIViewTexts.h"
#include "quillaro/core/LineDiff.h"

namespace quillaro {
namespace {

using namespace AIViewRules;

// Script and folder differ in their kind alone, so a different answer for the same text can come
// from nothing else.
ScriptItem script(const std::string& id) { return {id, id, ScriptItem::Kind::script, {}}; }
ScriptItem folder(const std::string& id) { return {id, id, ScriptItem::Kind::folder, {}}; }

TEST(AIViewRules, ScriptTextNeedsAnOpenScriptWithMoreThanWhiteSpace) {
    // Three things are needed: an open item, that it is a script, and text other than white space.
    // Each of the first three checks breaks one of them.
    EXPECT_FALSE(hasScriptText(std::nullopt, "Hello"));
    EXPECT_FALSE(hasScriptText(folder("Talks"), "Hello"));
    EXPECT_FALSE(hasScriptText(script("a.txt"), " \n\t \n"));
    EXPECT_TRUE(hasScriptText(script("a.txt"), "\n Hello \n"));
    // Without script text only Write is sent and offered, whatever was chosen.
    for (const auto chosen : {ScriptIntent::write, ScriptIntent::revise, ScriptIntent::continuation}) {
        // The choice is overridden rather than lost: the same value comes back unchanged as soon
        // as there is script text.
        EXPECT_EQ(effectiveIntent(chosen, false), ScriptIntent::write);
        EXPECT_EQ(effectiveIntent(chosen, true), chosen);
        EXPECT_EQ(segmentEnabled(chosen, false), chosen == ScriptIntent::write);
        EXPECT_TRUE(segmentEnabled(chosen, true));
    }
}

// A single space or line break already hides the placeholder, although such a prompt counts as
// blank when it comes to sending. Without script text the intent has no say: Revise gets the
// general wording, which also differs from the one Write has beside an existing script.
TEST(AIViewRules, PlaceholderFollowsTheUntrimmedPromptAndTheIntent) {
    struct Case {
        std::string prompt;
        bool hasText;
        ScriptIntent intent;
        std::optional<QString> placeholder;
    } cases[] = {
        {"", false, ScriptIntent::revise, QStringLiteral("Describe the script you want…")},
        {"", true, ScriptIntent::write, QStringLiteral("Describe a new script…")},
        {"", true, ScriptIntent::revise, QStringLiteral("How should this script change?")},
        {"", true, ScriptIntent::continuation, QStringLiteral("What comes next?")},
        {" ", true, ScriptIntent::write, std::nullopt},
        {"\n", false, ScriptIntent::write, std::nullopt},
        {"Shorter", true, ScriptIntent::revise, std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes make a prompt of white space visible in a failure.
        SCOPED_TRACE("\"" + c.prompt + "\"");
        EXPECT_EQ(placeholder(c.prompt, c.hasText, c.intent), c.placeholder);
    }
}

// The two flags act independently. Being able to generate decides the notice, the box and its
// opacity, while streaming decides the switcher, whether the field can be edited, and the symbol.
// The chips need the first without the second. The button needs a prompt with text and the ability
// to generate, except while streaming, when it stops the answer and works even without a key.
TEST(AIViewRules, ComposerControlsByTheStoresState) {
    struct Case {
        const char* name;
        bool canGenerate;
        bool streaming;
        std::string prompt;
        bool switcher, notice, box;
        double opacity;
        bool editable;
        std::string_view symbol;
        bool strong, button, chips;
    } cases[] = {
        {"cannot write", false, false, "Intro", true, true, false, 0.55, true, "arrow.up.circle.fill", false, false, false},
        {"blank prompt", true, false, " \n ", true, false, true, 1.0, true, "arrow.up.circle.fill", false, false, true},
        {"prompt with text", true, false, "Intro", true, false, true, 1.0, true, "arrow.up.circle.fill", true, true, true},
        {"streaming", true, true, "", false, false, true, 1.0, false, "stop.circle.fill", true, true, false},
        {"streaming without a key", false, true, "", false, true, false, 0.55, false, "stop.circle.fill", true, true, false},
    };
    // The first case has a prompt with text, which shows that text alone does not enable the
    // button. The last one shows that losing the key during an answer still leaves a way to stop
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = composerControls(c.canGenerate, c.streaming, c.prompt);
        EXPECT_EQ(got.switcherEnabled, c.switcher);
        EXPECT_EQ(got.noticeShown, c.notice);
        EXPECT_EQ(got.boxEnabled, c.box);
        EXPECT_DOUBLE_EQ(got.boxOpacity, c.opacity);
        EXPECT_EQ(got.fieldEditable, c.editable);
        EXPECT_EQ(got.button.name(), c.symbol);
        EXPECT_EQ(got.buttonStrong, c.strong);
        EXPECT_EQ(got.buttonEnabled, c.button);
        EXPECT_EQ(got.chipsEnabled, c.chips);
        // The help follows streaming alone, so a disabled send button still explains sending.
        EXPECT_EQ(got.buttonHelp, c.streaming ? AIViewTexts::stopWriting : AIViewTexts::sendHelp);
    }
}

TEST(AIViewRules, PaneContentAndHideHelpFollowTheDraftAlone) {
    EXPECT_EQ(paneContent(true), PaneContent::review);  // also an empty draft
    EXPECT_EQ(paneContent(false), PaneContent::composer);
    // The longer help goes with the review, since there is then a draft that hiding could seem to
    // lose.
    EXPECT_EQ(hideHelp(true), QStringLiteral("Hide AI — the draft is kept until you come back"));
    EXPECT_EQ(hideHelp(false), QStringLiteral("Hide AI"));
}

// While streaming, the offers that need script text are already shown but disabled, and a status
// is held back even if there is one. Once the stream is over the offers are enabled and the draft
// can be edited. Without script text they stay hidden, yet the enabled flag is still true.
TEST(AIViewRules, ReviewOffersByStreamingScriptTextAndStatus) {
    struct Case {
        bool streaming, hasText, hasStatus;
        QString title;
        bool progress, offers, enabled, editable, status;
    } cases[] = {
        {true, true, true, QStringLiteral("Writing a draft…"), true, true, false, false, false},
        {true, false, false, QStringLiteral("Writing a draft…"), true, false, false, false, false},
        {false, true, false, QStringLiteral("Draft"), false, true, true, true, false},
        {false, false, true, QStringLiteral("Draft"), false, false, true, true, true},
    };
    for (const auto& c : cases) {
        const auto got = reviewControls(c.streaming, c.hasText, c.hasStatus);
        // The values stand in the order of the struct's fields, five of them plain flags, so a
        // change of that order has to be followed here.
        EXPECT_EQ(got, (ReviewControls{c.title, c.progress, c.offers, c.enabled, c.editable, c.status}))
            << c.streaming << c.hasText << c.hasStatus;
    }
}

// In the first case b is removed and B, d and e are added, hence +3 and 1 removed. A changed line
// of nothing but white space counts on neither side, so the last case stays at zero although its
// second line differs. The sign before the removed count is U+2212 and not a hyphen.
TEST(AIViewRules, SummaryCountsChangedLinesThatHoldText) {
    struct Case {
        std::string before, after, summary;
    } cases[] = {
        {"a\nb\nc", "a\nB\nc\nd\ne", "+3 \u22121"},
        {"", "one\n\n \t\ntwo", "+2 \u22120"},       // blank added lines show but do not count
        {"one\n\ntwo", "", "+0 \u22122"},             // an empty draft removes the script
        {"", "", "+0 \u22120"},
        {"same\n  \n", "same\n\t\n", "+0 \u22120"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before + " -> " + c.after);
        // Goes the whole way from two texts through the diff and its counts to the label, so a
        // failure may lie in any of the three.
        EXPECT_EQ(summaryText(LineDiff::summary(LineDiff::between(c.before, c.after))).toStdString(), c.summary);
    }
    EXPECT_EQ(summaryText({12345, 6}).toStdString(), "+12345 \u22126");  // no grouping
}

TEST(AIViewRules, SettingsControlsByKeyAndModels) {
    // The first flag asks for something typed once spaces and tabs are trimmed, with or without a
    // stored key. The other two follow the stored key and ignore what is typed.
    struct KeyCase {
        std::string draftKey;
        bool hasKey;
        KeyControls controls;
    } keys[] = {
        {"", false, {false, false, false}},    {" \t ", false, {false, false, false}},
        {"\n", false, {true, false, false}},  // only spaces and tabs are trimmed here
        {"sk-x", false, {true, false, false}}, {"", true, {false, true, true}},
        {" sk-y ", true, {true, true, true}},
    };
    for (const auto& c : keys) EXPECT_EQ(keyControls(c.draftKey, c.hasKey), c.controls) << "\"" << c.draftKey << "\"";
    // In these rows the first result equals the third argument and the third result equals the
    // second. The middle one is true in one row, where the first argument is set and the second is
    // not.
    EXPECT_EQ(modelControls(false, false, false), (ModelControls{false, false, false}));
    EXPECT_EQ(modelControls(false, true, true), (ModelControls{true, false, true}));
    EXPECT_EQ(modelControls(true, false, true), (ModelControls{true, true, false}));
    EXPECT_EQ(modelControls(true, true, false), (ModelControls{false, false, true}));
}

// The points of a path's subpaths, in order, without the closing repeat.
std::vector<std::vector<QPointF>> subpaths(const QPainterPath& path) {
    std::vector<std::vector<QPointF>> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        // A non-empty QPainterPath begins with a move, so there is a list to append to by the time
        // a line's point arrives.
        if (e.isMoveTo()) out.emplace_back();
        out.back().emplace_back(e.x, e.y);
    }
    // Closing adds a line back to the start.
    for (auto& points : out) {
        // A closed star of eight corners comes as nine points, the last equal to the first, and is
        // cut back to eight. The size check leaves a subpath of a single point alone.
        if (points.size() > 1 && points.back() == points.front()) points.pop_back();
    }
    return out;
}

void expectNear(const QPointF& got, const QPointF& want) {
    // Coordinates such as 13.6 have no exact binary form, so scaling and shifting them can leave
    // tiny differences.
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
}

TEST(AISparkle, GridPointsScaledByTheShorterSideFromTheTopLeftCorner) {
    // The points are compared by index, so the order belongs to the rule: from the top tip
    // clockwise, tips and inner corners by turns. The large star has its centre at (12, 10) and
    // tips 6 away, the small one its centre at (18.5, 18) and tips 2.5 away.
    const std::vector<QPointF> large{{12, 4}, {13.6, 8.4}, {18, 10}, {13.6, 11.6}, {12, 16}, {10.4, 11.6}, {6, 10}, {10.4, 8.4}};
    const std::vector<QPointF> small{{18.5, 15.5}, {19.2, 17.3}, {21, 18}, {19.2, 18.7}, {18.5, 20.5}, {17.8, 18.7}, {16, 18}, {17.8, 17.3}};
    // The unit is the shorter side divided by the grid's 24. In the wide case that is 48 / 24 = 2,
    // which takes the large star's top tip (12, 4) to (10 + 24, 20 + 8) = (34, 28).
    struct Case {
        QRectF rect;
        QPointF origin;
        double unit;
    } cases[] = {
        {{0, 0, 24, 24}, {0, 0}, 1},
        {{10, 20, 96, 48}, {10, 20}, 2},  // wide: by its height, at its left edge
        {{5, 5, 12, 60}, {5, 5}, 0.5},    // tall: by its width, at its top edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const QPainterPath path = AISparkle::path(c.rect);
        const auto stars = subpaths(path);
        ASSERT_EQ(stars.size(), 2u);
        for (const auto& [got, want] : {std::pair{stars[0], large}, std::pair{stars[1], small}}) {
            // The sizes must agree before the loop below reads both lists by the same index.
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) expectNear(got[i], c.origin + want[i] * c.unit);
        }
    }
    // A zero side collapses every point onto the origin.
    const QPainterPath collapsed = AISparkle::path({3, 4, 0, 50});
    // An empty path would let the loop below pass without a single check. No exact count is asked
    // for, because Qt adds no line to the point where a path already stands.
    ASSERT_GT(collapsed.elementCount(), 0);
    for (int i = 0; i < collapsed.elementCount(); ++i) expectNear(collapsed.elementAt(i), QPointF(3, 4));
    // The style is given a colour and no rectangle, so the stroke keeps its width whatever size
    // the path has.
    const QPen pen = AISparkle::strokeStyle(Qt::black);
    EXPECT_DOUBLE_EQ(pen.widthF(), 1.3);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
    EXPECT_DOUBLE_EQ(pen.miterLimit(), 10);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
}

}  // namespace
}  // namespace quillaro
