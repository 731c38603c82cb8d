/*
 * Builds short label strings for the editor from numbers, dates and names, holding no state.
 */
#include "quillaro/editor/EditorTexts.h"

namespace quillaro {

// Takes a zero-based index and shows it one-based: index 0 gives "CHAPTER 1".
QString EditorTexts::chapterNumber(int index) { return QStringLiteral("CHAPTER %1").arg(index + 1); }
QString EditorTexts::aboutSeconds(int seconds) { return QStringLiteral("about %1 s").arg(seconds); }
QString EditorTexts::aboutMinutes(int minutes) { return QStringLiteral("about %1 min").arg(minutes); }

// Joined rather than filled in with arg(), so a label that itself contains "%1" comes out as
// written.
QString EditorTexts::restored(const QString& label) { return QStringLiteral("Restored “") + label + QStringLiteral("”"); }
QString EditorTexts::versionMeta(const QString& date, long long words) {
    return date + QStringLiteral(" · ") + QString::number(words) + QStringLiteral(" words");
}
QString EditorTexts::addedCount(int added) { return QStringLiteral("+") + QString::number(added); }
// Expects a count of zero or more, as the sign is put in front here: 3 gives a true minus sign
// (U+2212) and "3", while -3 would show two signs.
QString EditorTexts::removedCount(int removed) { return QStringLiteral("\u2212") + QString::number(removed); }

}  // namespace quillaro
