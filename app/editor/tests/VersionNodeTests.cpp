/*
 * Checks a version entry's state and the texts shown with it, without drawing anything. Renaming
 * and restoring are each opened, then committed or cancelled; committing closes the entry's own
 * state first and only then calls the action the owner set. The actions here check that order from
 * inside, and a list or counter outside proves that they ran. The date and count texts are
 * compared character by character.
 */
#include <gtest/gtest.h>


#include <chrono>

#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/VersionDateFormat.h"
#include "quillaro/editor/VersionNode.h"

namespace quillaro {
namespace {

using Controls = VersionNode::Controls;

// The eight rows are every combination of the three inputs. The first control needs a selected
// entry that is neither current nor confirming, the second follows selection alone, the third
// confirmation alone.
TEST(VersionNode, TheControlsUnderTheMetaLineFollowSelectionCurrentAndConfirmation) {
    struct Case {
        bool selected, current, confirming;
        Controls shown;
    } cases[] = {
        {false, false, false, {}},
        {false, true, false, {}},
        {false, false, true, {false, false, true}},
        {false, true, true, {false, false, true}},
        {true, false, false, {true, true, false}},
        {true, true, false, {false, true, false}},
        {true, false, true, {false, true, true}},
        {true, true, true, {false, true, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionNode::controls(c.selected, c.current, c.confirming), c.shown)
            << c.selected << c.current << c.confirming;
    }
}

TEST(VersionNode, RenamingFillsTheEditorHidesTheBadgeAndHandsOverTheTextUntrimmed) {
    std::vector<std::string> renamed;
    VersionNode node;
    node.version = {"1.txt", {}, "R&D <b>", 3};
    node.isCurrent = true;
    // The owner may replace the entry while handling the call, so renaming has to be over by then.
    node.actions.rename = [&](const std::string& text) {
        // The editor is closed before the pane hears of the text.
        EXPECT_FALSE(node.renaming);
        renamed.push_back(text);
    };
    EXPECT_TRUE(node.showsBadge());
    EXPECT_EQ(node.label(), QStringLiteral("R&D <b>"));

    node.beginRenaming();
    EXPECT_EQ(node.draftLabel, "R&D <b>");
    EXPECT_FALSE(node.showsBadge());
    // Two spaces arrive as two spaces: what a blank name means is left to the receiver.
    node.commitRename("  ");
    EXPECT_EQ(renamed, std::vector<std::string>{"  "});
    EXPECT_TRUE(node.showsBadge());

    node.beginRenaming();
    node.cancelRenaming();
    EXPECT_EQ(renamed.size(), 1u);
    EXPECT_FALSE(node.renaming);
}

TEST(VersionNode, TheConfirmationClosesBeforeTheRestoreIsAskedFor) {
    int restores = 0;
    VersionNode node;
    node.actions.restore = [&] {
        EXPECT_FALSE(node.confirming);
        ++restores;
    };
    node.askToRestore();
    EXPECT_TRUE(node.confirming);
    node.cancelRestore();
    EXPECT_EQ(restores, 0);
    node.askToRestore();
    node.confirmRestore();
    EXPECT_EQ(restores, 1);
}

// What the user has under way moves to the new node, an open editor with its half-typed text
// included, while selection and the version's data stay the new node's own.
TEST(VersionNode, AReplacedNodeKeepsOnlyTheEntrysOwnState) {
    VersionNode earlier;
    earlier.version = {"1.txt", {}, "old", 1};
    earlier.isSelected = true;
    earlier.renaming = true;
    earlier.draftLabel = "typing";
    earlier.confirming = true;
    earlier.hovering = true;
    earlier.landed = true;
    VersionNode next;
    next.version = {"1.txt", {}, "new", 1};
    next.takeStateOf(earlier);
    EXPECT_FALSE(next.isSelected);
    EXPECT_EQ(next.version.label, "new");
    EXPECT_TRUE(next.renaming && next.confirming && next.hovering && next.landed);
    EXPECT_EQ(next.draftLabel, "typing");
}

// The 30 seconds are dropped, not rounded. On this date New York is already on summer time, UTC-4,
// and Berlin still on UTC+1. The US time has a narrow no-break space before AM, so an ordinary
// space fails.
TEST(VersionDates, TheMediumDateAndShortTimeOfTheLocaleInItsTimeZone) {
    // 2025-03-12 08:41:30 UTC.
    const Date date{std::chrono::milliseconds(1741768890000)};
    struct Case {
        const char* locale;
        const char* zone;
        std::string text;
    } cases[] = {
        {"en_GB", "UTC", "12 Mar 2025, 08:41"},
        {"en_GB", "Europe/Berlin", "12 Mar 2025, 09:41"},
        {"de_DE", "Europe/Berlin", "12.03.2025, 09:41"},
        {"en_US", "America/New_York", "Mar 12, 2025, 4:41\u202FAM"},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionDateFormat(c.locale, c.zone).format(date), c.text) << c.locale;

    VersionNode node;
    node.version = {"1.txt", date, "Draft", 120};
    EXPECT_EQ(node.metaLine(VersionDateFormat("en_GB", "UTC")), QStringLiteral("12 Mar 2025, 08:41 · 120 words"));
}

// Zero keeps its sign, removals use the minus sign U+2212 instead of a hyphen, and a label
// containing %1, QString::arg's place marker, must come out unchanged.
TEST(VersionTexts, CountsAndBannerReadAsWritten) {
    EXPECT_EQ(EditorTexts::addedCount(0), QStringLiteral("+0"));
    EXPECT_EQ(EditorTexts::removedCount(12), QString::fromUtf8("\u221212"));
    EXPECT_EQ(EditorTexts::restored(QStringLiteral("R&D %1")), QString::fromUtf8("Restored \u201CR&D %1\u201D"));
}

}  // namespace
}  // namespace quillaro
