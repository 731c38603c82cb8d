#pragma once

#include <QString>

namespace quillaro {

// The script page's user texts, in one place.
namespace EditorTexts {

inline const QString addChapter = QStringLiteral("Add Chapter");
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

}  // namespace EditorTexts

}  // namespace quillaro
