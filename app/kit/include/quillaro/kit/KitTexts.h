#pragma once

#include <QKeySequence>
#include <QString>

namespace quillaro {

// The kit's own user texts.
namespace KitTexts {

// The tooltip of a collapsible section's header: "Hide colours" while open, "Show colours"
// while closed, for the section "Colours".
QString sectionHelp(const QString& title, bool isOpen);
// A keyboard shortcut as the desktop writes it: "Ctrl+R", "Shift+Ctrl+R".
QString shortcutText(const QKeySequence& shortcut);
// The menu item that copies a selection.
inline const QString copy = QStringLiteral("Copy");

}  // namespace KitTexts

}  // namespace quillaro
