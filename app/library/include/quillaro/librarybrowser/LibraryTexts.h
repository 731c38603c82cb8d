/*
 * Holds the fixed English wording of the library sidebar as compile-time string views over
 * literals, so reading one allocates nothing and the characters live as long as the program.
 * Phrases around a name or a number are split into pieces, and the spaces and punctuation at the
 * joins belong to the pieces, so callers can join them directly. The bytes have to be UTF-8,
 * because the deletion toast decodes them as such.
 */
#pragma once

#include <string_view>

// The library browser's own texts, in one place.
namespace quillaro::texts {

// A separate constant from newFolderButton, although the words are the same, so changing one
// leaves the other as it is.
inline constexpr std::string_view newFolderName = "New Folder";
inline constexpr std::string_view legacyScriptName = "My Script";
inline constexpr std::string_view welcomeScriptName = "Welcome";

// The sidebar.
inline constexpr std::string_view searchPlaceholder = "Search";
inline constexpr std::string_view searchLabel = "Search scripts";
inline constexpr std::string_view clearSearch = "Clear search";
inline constexpr std::string_view scriptsHeader = "Scripts";
inline constexpr std::string_view scriptsHeaderHelp = "Drop a script here to move it to the top level";
inline constexpr std::string_view takesHeader = "Takes of this script";
inline constexpr std::string_view newScriptButton = "New Script";
inline constexpr std::string_view newScriptHelp = "New script at the top level";
inline constexpr std::string_view newFolderButton = "New Folder";
inline constexpr std::string_view newFolderHelp = "New folder at the top level";

// The deletion toast: the name between typographic quotation marks.
inline constexpr std::string_view movedToTrashBefore = "\u201C";
// Starts with the closing quotation mark and then a space, so a script named Notes reads “Notes”
// moved to the Trash. The toast shortens the name between the two pieces before it touches them.
inline constexpr std::string_view movedToTrashAfter = "\u201D moved to the Trash";
inline constexpr std::string_view undo = "Undo";

// The outline and its rows.
inline constexpr std::string_view emptyFolder = "Empty \u2014 drag a script here";
inline constexpr std::string_view scriptHelpLead = "Script \u2014 ";
inline constexpr std::string_view folderHelpLead = "Folder \u2014 ";
// Begins with a full stop, so the text put between folderHelpLead and this should not end in one.
inline constexpr std::string_view folderHelpTail = ". Drag scripts here to file them. Double-click to rename.";
inline constexpr std::string_view unsavedChanges = "Changes since the last saved version";
// The singular is a whole phrase with its number; other counts go in front of
// recordingsAfterCount, as in "3 recordings".
inline constexpr std::string_view oneRecording = "1 recording";
inline constexpr std::string_view recordingsAfterCount = " recordings";
inline constexpr std::string_view doubleClickToRename = "Double-click to rename";
// The space at the end lets the name follow directly: "Expand " and "Drafts" give "Expand Drafts".
inline constexpr std::string_view expandLead = "Expand ";
inline constexpr std::string_view collapseLead = "Collapse ";
inline constexpr std::string_view moreActionsLead = "More actions for ";

// The row menu.
inline constexpr std::string_view newScriptHere = "New Script Here";
inline constexpr std::string_view newFolderHere = "New Folder Here";
inline constexpr std::string_view rename = "Rename";
inline constexpr std::string_view duplicate = "Duplicate";
inline constexpr std::string_view showRecording = "Show Recording in File Manager";
inline constexpr std::string_view showLatestRecording = "Show Latest Recording in File Manager";
// The count goes between this and showAllAfter, which bring the spaces on both sides: 4 gives
// "Show All 4 Recordings in File Manager".
inline constexpr std::string_view showAllBefore = "Show All ";
inline constexpr std::string_view showAllAfter = " Recordings in File Manager";
inline constexpr std::string_view moveToTopLevel = "Move to Top Level";
inline constexpr std::string_view deleteItem = "Delete";

// The script an empty library starts with: five paragraphs, no line feed at the end.
inline constexpr std::string_view welcomeText =
    "Welcome to Quillaro.\n\n"
    "This is a script. Press Practice, then read this out loud at whatever pace feels natural, and watch "
    "the words keep up with you. When you want to film it, press Record instead.\n\n"
    "Speak faster and it speeds up. Slow down and it slows down. Stop talking to think, and it waits on "
    "the word you stopped on. There is no scroll speed to set, because there is nothing to guess.\n\n"
    "Your voice is listened to on this computer and never uploaded, and following it needs no internet "
    "connection once the app is set up.\n\n"
    "When you are ready, delete this and paste in a script of your own.";

}  // namespace quillaro::texts
