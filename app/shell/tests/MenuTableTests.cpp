/*
 * Checks the menu table and the functions that answer for a command: the next text size, whether
 * it is enabled or checked, and the slot it calls on the focused widget. The state is passed in as
 * plain values, so no window or application is needed. Titles and shortcuts are looked up by
 * command, while the first test walks the table in order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "quillaro/shell/MenuTable.h"

using namespace quillaro;

namespace {

// Gives a reference into the table, not a copy. The search result is used without a check, so the
// command must have an entry.
const MenuEntry& entry(MenuCommand command) {
    const auto& table = menuTable();
    return *std::find_if(table.begin(), table.end(), [&](const MenuEntry& e) { return e.command == command; });
}

}  // namespace

TEST(MenuTable, MenusStandInOrderAndEachCommandOnce) {
    std::vector<std::string> menus;
    std::vector<MenuCommand> seen;
    for (const MenuEntry& e : menuTable()) {
        // A name is added only where the menu changes, so a menu whose entries stood in two
        // separate runs would be listed twice and fail the comparison.
        if (menus.empty() || menus.back() != e.menu) menus.push_back(e.menu);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), e.command), 0) << e.title;
        seen.push_back(e.command);
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "Edit", "View", "Help"}));
}

TEST(MenuTable, TitlesAndShortcuts) {
    struct Case {
        MenuCommand command;
        std::string title;
        std::vector<std::string> shortcuts;
    };
    // Shortcuts are compared in order: for bigger text, "Ctrl++" comes before "Ctrl+=". An empty
    // list means the entry has none.
    const Case cases[] = {
        {MenuCommand::newScript, "New Script", {"Ctrl+N"}},
        {MenuCommand::newFolder, "New Folder", {"Ctrl+Shift+N"}},
        {MenuCommand::saveVersion, "Save a Version", {"Ctrl+S"}},
        {MenuCommand::addChapter, "Add Chapter", {"Ctrl+Alt+C"}},
        {MenuCommand::markAsChapter, "Mark Selection as Chapter", {}},
        {MenuCommand::settings, "Settings\u2026", {"Ctrl+,"}},
        {MenuCommand::mirror, "Mirror Horizontally", {"Ctrl+Shift+M"}},
        {MenuCommand::textBigger, "Make Text Bigger", {"Ctrl++", "Ctrl+="}},
        {MenuCommand::textSmaller, "Make Text Smaller", {"Ctrl+-"}},
        {MenuCommand::actualSize, "Actual Size", {"Ctrl+0"}},
        {MenuCommand::checkForUpdates, "Check for Updates\u2026", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry(c.command).title, c.title);
        EXPECT_EQ(entry(c.command).shortcuts, c.shortcuts) << c.title;
    }
    EXPECT_TRUE(entry(MenuCommand::mirror).checkable);
}

TEST(MenuTable, TextSizeSteps) {
    struct Case {
        MenuCommand command;
        double from;
        double to;
    };
    // Sizes move to the next step and not by a fixed amount: 19 goes to 21 or 17, but 20 lies
    // between steps and goes to 21 or 19. At the ends, 28 and 15 stay as they are.
    const Case cases[] = {
        {MenuCommand::textBigger, 20, 21},  {MenuCommand::textSmaller, 20, 19}, {MenuCommand::textBigger, 28, 28},
        {MenuCommand::textSmaller, 15, 15}, {MenuCommand::textBigger, 19, 21},  {MenuCommand::textSmaller, 19, 17},
        {MenuCommand::actualSize, 24, 19},
    };
    for (const Case& c : cases) EXPECT_EQ(textSizeAfter(c.command, c.from), c.to) << c.from;
    // A command that does not concern text size gives no size at all, not the unchanged 20.
    EXPECT_EQ(textSizeAfter(MenuCommand::quit, 20), std::nullopt);
}

TEST(MenuTable, EnabledStatesAndCheckMarks) {
    EXPECT_FALSE(isEnabled(MenuCommand::actualSize, {19}));
    // The comparison with 19 is exact: even 18.999 counts as another size and leaves the command
    // enabled.
    for (double size : {18.999, 19.001, 15.0, 28.0}) EXPECT_TRUE(isEnabled(MenuCommand::actualSize, {size})) << size;
    EXPECT_FALSE(isEnabled(MenuCommand::checkForUpdates, {19, false, false}));
    EXPECT_TRUE(isEnabled(MenuCommand::checkForUpdates, {19, false, true}));
    // Stays enabled at the largest size, although the step from 28 gives 28 again.
    EXPECT_TRUE(isEnabled(MenuCommand::textBigger, {28}));
    EXPECT_TRUE(isChecked(MenuCommand::mirror, {19, true}));
    EXPECT_FALSE(isChecked(MenuCommand::mirror, {19, false}));
    // The mirror flag is on here too, so it must mark only its own command.
    EXPECT_FALSE(isChecked(MenuCommand::actualSize, {19, true}));
}

TEST(MenuTable, EditingCommandsGoToTheFocusedWidget) {
    EXPECT_STREQ(focusSlot(MenuCommand::addChapter), "addChapter");
    EXPECT_STREQ(focusSlot(MenuCommand::markAsChapter), "markAsChapter");
    EXPECT_STREQ(focusSlot(MenuCommand::paste), "paste");
    // Null tells the caller that the command has no slot on the focused widget.
    EXPECT_EQ(focusSlot(MenuCommand::newScript), nullptr);
}
