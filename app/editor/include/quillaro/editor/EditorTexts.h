#pragma once

#include <QKeySequence>
#include <QString>

namespace quillaro {

// The editor's user texts, in one place: the script page, the version panes and the side panes.
namespace EditorTexts {

inline const QString addChapter = QStringLiteral("Add Chapter");
// The chapter rail's button, and the menu command's key it echoes.
inline const QString addChapterButton = QStringLiteral("+ Add chapter");
inline const QString addChapterKey = QStringLiteral("Ctrl+Alt+C");
inline const QString markAsChapter = QStringLiteral("Mark as Chapter");
inline const QString readFromHere = QStringLiteral("Read from Here");
// The read item's key, shown beside it in the menu; the page answers the key itself.
inline const QString readFromHereKey = QStringLiteral("Alt+Return");
// The hover button's tooltip and accessible name.
inline const QString readFromHereHelp = QStringLiteral("Read from here");
// "CHAPTER 3": the first part of a heading's label, numbered from 1.
QString chapterNumber(int index);
inline const QString labelSeparator = QStringLiteral("  \u00B7  ");
// "about 40 s", "about 2 min".
QString aboutSeconds(int seconds);
QString aboutMinutes(int minutes);

// The version history pane.
inline const QString versionsTitle = QStringLiteral("Versions");
inline const QString versionsHelp = QStringLiteral("Saved versions of this script");
inline const QString save = QStringLiteral("Save");
// A hint only: the key is the menu command's.
inline const QKeySequence saveShortcut{Qt::CTRL | Qt::Key_S};
inline const QString saveHelp = QStringLiteral("Snapshot the script as it is right now");
inline const QString noVersions = QStringLiteral("No versions yet");
inline const QString noVersionsDetail = QStringLiteral(
    "A version is saved automatically before an assistant replaces or appends to this script, and whenever you "
    "press Ctrl+S.");
// "Restored “Draft”".
QString restored(const QString& label);

// A version's entry.
inline const QString renameHelp = QStringLiteral("Double-click to rename this version");
inline const QString current = QStringLiteral("Current");
inline const QString currentHelp = QStringLiteral("The script is this version as it stands");
inline const QString restoreEllipsis = QStringLiteral("Restore…");
inline const QString restoreEntryHelp = QStringLiteral("Put this version back");
inline const QString deleteVersionHelp = QStringLiteral("Delete this version permanently");
// "12 Mar 2025, 09:41 · 120 words".
QString versionMeta(const QString& date, long long words);

// The restore confirmation.
inline const QString restoreQuestion =
    QStringLiteral("Put this version back? What you have now is saved as a version first.");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString restore = QStringLiteral("Restore");

// The comparison pane.
inline const QString compareTitle = QStringLiteral("Compare");
inline const QString compareHelp = QStringLiteral("Changes since this version");
inline const QString closeComparison = QStringLiteral("Close this comparison");
inline const QString whatChangedSince = QStringLiteral(" · what changed since");
inline const QString countsHelp = QStringLiteral("Lines added and removed compared with your script");
inline const QString restoreComparedHelp = QStringLiteral("Put this version back, saving the current text first");
inline const QString unreadableVersion = QStringLiteral("That version could not be read.");
// "+3" and "−2" (the minus sign).
QString addedCount(int added);
QString removedCount(int removed);

// The sound pane's header help (its title and close help are the toolbar button's: EditorViewTexts::sound).
inline const QString soundHelp = QStringLiteral("What a take records, and the microphone it records from");

}  // namespace EditorTexts

}  // namespace quillaro
