/*
 * Words section help and shortcuts: the title "Notes" gives "Hide notes" while open and "Show
 * notes" while closed.
 */
#include "quillaro/kit/KitTexts.h"

namespace quillaro {

QString KitTexts::sectionHelp(const QString& title, bool isOpen) {
    return (isOpen ? QStringLiteral("Hide %1") : QStringLiteral("Show %1")).arg(title.toLower());
}

QString KitTexts::shortcutText(const QKeySequence& shortcut) { return shortcut.toString(QKeySequence::NativeText); }

}  // namespace quillaro
