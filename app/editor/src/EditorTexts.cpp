#include "quillaro/editor/EditorTexts.h"

namespace quillaro {

QString EditorTexts::chapterNumber(int index) { return QStringLiteral("CHAPTER %1").arg(index + 1); }
QString EditorTexts::aboutSeconds(int seconds) { return QStringLiteral("about %1 s").arg(seconds); }
QString EditorTexts::aboutMinutes(int minutes) { return QStringLiteral("about %1 min").arg(minutes); }

}  // namespace quillaro
