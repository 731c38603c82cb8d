#pragma once

#include <QMenuBar>

#include <functional>
#include <map>

#include "quillaro/shell/MenuTable.h"

class QAction;

namespace quillaro {

// The menu bar built from the menu table. A command runs its action; the editing commands go to
// the focused widget. A command with no action (its store is not part of this program) is left
// out, and so is a menu left empty.
class MenuBar : public QMenuBar {
    Q_OBJECT

public:
    using Actions = std::map<MenuCommand, std::function<void()>>;

    MenuBar(Actions actions, std::function<MenuState()> state, QWidget* parent = nullptr);

    QAction* action(MenuCommand command) const;
    // Enabled states and check marks from the state as it is now.
    void refresh();

    // Invokes the slot on the focused widget or the nearest parent that has it; false when none
    // has it.
    static bool sendToFocus(const char* slot);

private:
    std::function<MenuState()> state_;
    std::map<MenuCommand, QAction*> actions_;
};

}  // namespace quillaro
