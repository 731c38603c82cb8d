/*
 * Turns the menu table into menus and keeps their entries in step with the app's state. A command
 * runs either the function given for it or, if it has a focus slot, a method of the focused widget
 * found by name. refresh() asks the state function for a new snapshot on construction, whenever a
 * menu is about to open and when others call it.
 */
#include "quillaro/shell/MenuBar.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>

namespace quillaro {

MenuBar::MenuBar(Actions actions, std::function<MenuState()> state, QWidget* parent)
    : QMenuBar(parent), state_(std::move(state)) {
    QMenu* menu = nullptr;
    std::string menuTitle;
    bool pendingSeparator = false;
    for (const MenuEntry& entry : menuTable()) {
        const char* slot = focusSlot(entry.command);
        const auto found = actions.find(entry.command);
        // An entry with neither a focus slot nor a usable function is skipped, and a menu whose
        // entries are all skipped is never created.
        if (!slot && (found == actions.end() || !found->second)) continue;
        // A change of title opens a new menu, so a menu's entries must stand together in the
        // table; a stray one would create a second menu of the same name. The first entry gets no
        // separator above it.
        if (!menu || entry.menu != menuTitle) {
            menuTitle = entry.menu;
            menu = addMenu(QString::fromStdString(entry.menu));
            connect(menu, &QMenu::aboutToShow, this, &MenuBar::refresh);
            pendingSeparator = false;
        } else {
            pendingSeparator = pendingSeparator || entry.separatorBefore;
        }
        if (pendingSeparator) menu->addSeparator();
        pendingSeparator = false;

        // Titles are shown as they stand: "&" is no mnemonic.
        QString title = QString::fromStdString(entry.title);
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = menu->addAction(title);
        QList<QKeySequence> keys;
        for (const std::string& key : entry.shortcuts) keys << QKeySequence(QString::fromStdString(key));
        action->setShortcuts(keys);
        action->setCheckable(entry.checkable);
        if (slot) {
            connect(action, &QAction::triggered, this, [slot] { sendToFocus(slot); });
        } else {
            connect(action, &QAction::triggered, this, found->second);
        }
        actions_[entry.command] = action;
    }
    refresh();
}

QAction* MenuBar::action(MenuCommand command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void MenuBar::refresh() {
    const MenuState state = state_ ? state_() : MenuState{};
    for (const auto& [command, action] : actions_) {
        // The namespace is spelled out because QWidget::isEnabled would hide the free function.
        action->setEnabled(quillaro::isEnabled(command, state));
        // setChecked does not emit triggered, so showing the state does not run the command again.
        if (action->isCheckable()) action->setChecked(quillaro::isChecked(command, state));
    }
}

bool MenuBar::sendToFocus(const char* slot) {
    // The search climbs from the focused widget through its parents, and the first object with the
    // method takes the command. Without a focused widget nothing happens.
    for (QObject* target = QApplication::focusWidget(); target; target = target->parent()) {
        const QMetaObject* meta = target->metaObject();
        // The lookup needs the full signature, so "paste" is sought as "paste()"; a negative index
        // means the object has no such method.
        if (meta->indexOfMethod(QMetaObject::normalizedSignature((std::string(slot) + "()").c_str())) < 0) continue;
        return QMetaObject::invokeMethod(target, slot);
    }
    return false;
}

}  // namespace quillaro
