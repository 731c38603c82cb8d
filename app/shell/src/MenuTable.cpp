/*
 * Holds the menus as data together with the rules for their commands: when an entry is enabled or
 * checked, what text size it leads to and which widget method it calls. MenuBar reads the table
 * from top to bottom and asks the rules for each entry. The functions keep no state, so their
 * answers depend on the arguments alone.
 */
#include "quillaro/shell/MenuTable.h"

#include "quillaro/core/EditorTextSize.h"

namespace quillaro {

const std::vector<MenuEntry>& menuTable() {
    using C = MenuCommand;
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid. Its order is the order on screen, and the entries of one menu must
    // stay together. After the shortcuts come the flags for a separator above and for a check
    // mark.
    static const std::vector<MenuEntry> table = {
        {"File", C::newScript, "New Script", {"Ctrl+N"}},
        {"File", C::newFolder, "New Folder", {"Ctrl+Shift+N"}},
        {"File", C::saveVersion, "Save a Version", {"Ctrl+S"}, true},
        {"File", C::closeWindow, "Close Window", {"Ctrl+W"}, true},
        {"File", C::quit, "Quit", {"Ctrl+Q"}},
        {"Edit", C::undo, "Undo", {"Ctrl+Z"}},
        {"Edit", C::redo, "Redo", {"Ctrl+Shift+Z"}},
        {"Edit", C::cut, "Cut", {"Ctrl+X"}, true},
        {"Edit", C::copy, "Copy", {"Ctrl+C"}},
        {"Edit", C::paste, "Paste", {"Ctrl+V"}},
        {"Edit", C::selectAll, "Select All", {"Ctrl+A"}},
        {"Edit", C::addChapter, "Add Chapter", {"Ctrl+Alt+C"}, true},
        {"Edit", C::markAsChapter, "Mark Selection as Chapter", {}},
        {"Edit", C::settings, "Settings…", {"Ctrl+,"}, true},
        {"View", C::mirror, "Mirror Horizontally", {"Ctrl+Shift+M"}, false, true},
        // "+" needs Shift on most layouts: Ctrl and the "=" key under it works too.
        {"View", C::textBigger, "Make Text Bigger", {"Ctrl++", "Ctrl+="}, true},
        {"View", C::textSmaller, "Make Text Smaller", {"Ctrl+-"}},
        {"View", C::actualSize, "Actual Size", {"Ctrl+0"}},
        {"Help", C::checkForUpdates, "Check for Updates…", {}},
    };
    return table;
}

bool isEnabled(MenuCommand command, const MenuState& state) {
    switch (command) {
        // The sizes are compared exactly, which works after Actual Size because that command sets
        // this very constant.
        case MenuCommand::actualSize: return state.editorTextSize != EditorTextSize::standard;
        case MenuCommand::checkForUpdates: return state.canCheckForUpdates;
        // The editing commands stay enabled, as the state says nothing about the focused widget or
        // its undo history.
        default: return true;
    }
}

bool isChecked(MenuCommand command, const MenuState& state) {
    return command == MenuCommand::mirror && state.mirrored;
}

// Commands that do not set a size return nothing. menuActions dereferences the result unchecked
// for the three cases here, so these must keep returning a value.
std::optional<double> textSizeAfter(MenuCommand command, double size) {
    switch (command) {
        case MenuCommand::textBigger: return EditorTextSize::bigger(size);
        case MenuCommand::textSmaller: return EditorTextSize::smaller(size);
        case MenuCommand::actualSize: return EditorTextSize::standard;
        default: return std::nullopt;
    }
}

// These names are matched at run time against the widgets' slots and invokable methods. Renaming
// such a method without changing its text here still compiles, but the command then finds no
// target. A null result means that the command needs a function from the action map instead.
const char* focusSlot(MenuCommand command) {
    switch (command) {
        case MenuCommand::undo: return "undo";
        case MenuCommand::redo: return "redo";
        case MenuCommand::cut: return "cut";
        case MenuCommand::copy: return "copy";
        case MenuCommand::paste: return "paste";
        case MenuCommand::selectAll: return "selectAll";
        case MenuCommand::addChapter: return "addChapter";
        case MenuCommand::markAsChapter: return "markAsChapter";
        default: return nullptr;
    }
}

}  // namespace quillaro
