#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillaro {

// Every command of the menu bar.
enum class MenuCommand {
    newScript, newFolder, saveVersion, closeWindow, quit,
    undo, redo, cut, copy, paste, selectAll, addChapter, markAsChapter, settings,
    mirror, textBigger, textSmaller, actualSize,
    checkForUpdates,
};

// One item of the menu bar as it shows: its menu, title, shortcuts (the first one is shown) and
// whether a separator stands before it or it carries a check mark.
struct MenuEntry {
    std::string menu;
    MenuCommand command;
    std::string title;
    std::vector<std::string> shortcuts;
    bool separatorBefore = false;
    bool checkable = false;
};

// What the enabled states and check marks follow.
struct MenuState {
    double editorTextSize = 19;
    bool mirrored = false;
    bool canCheckForUpdates = true;
};

// The menu bar, menus and items in order: File, Edit, View, Help.
const std::vector<MenuEntry>& menuTable();
bool isEnabled(MenuCommand command, const MenuState& state);
bool isChecked(MenuCommand command, const MenuState& state);
// The editor text size after a text-size command; nothing for the other commands.
std::optional<double> textSizeAfter(MenuCommand command, double size);
// The slot a command invokes on the focused widget (or the first of its parents that has it).
const char* focusSlot(MenuCommand command);

}  // namespace quillaro
