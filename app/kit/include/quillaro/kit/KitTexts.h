#pragma once

#include <QString>

namespace quillaro {

// The kit's own user texts.
namespace KitTexts {

// The tooltip of a collapsible section's header: "Hide colours" while open, "Show colours"
// while closed, for the section "Colours".
QString sectionHelp(const QString& title, bool isOpen);
// A keyboard shortcut as the views show it: the other platform's command key reads "Ctrl+" and
// its option key "Alt+"; the shift key keeps its symbol, which is printed on most keyboards' key.
QString shortcutText(const QString& shortcut);
// The menu item that copies a selection.
inline const QString copy = QStringLiteral("Copy");

}  // namespace KitTexts

}  // namespace quillaro
