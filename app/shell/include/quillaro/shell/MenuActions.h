#pragma once

#include "quillaro/shell/MenuBar.h"

class QWidget;

namespace quillaro {

class CuelineApp;

// What each menu command does with the application's stores; commands whose stores are not in
// this program have no action.
MenuBar::Actions menuActions(CuelineApp& app, QWidget& window);
// What the enabled states and check marks follow, from the stores as they are now.
MenuState menuState(const CuelineApp& app);

}  // namespace quillaro
