#include "quillaro/kit/KitTexts.h"

namespace quillaro {

QString KitTexts::sectionHelp(const QString& title, bool isOpen) {
    return (isOpen ? QStringLiteral("Hide %1") : QStringLiteral("Show %1")).arg(title.toLower());
}

QString KitTexts::shortcutText(const QString& shortcut) {
    QString text = shortcut;
    text.replace(QStringLiteral("⌘"), QStringLiteral("Ctrl+"));
    text.replace(QStringLiteral("⌥"), QStringLiteral("Alt+"));
    return text;
}

}  // namespace quillaro
