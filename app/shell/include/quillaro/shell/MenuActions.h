#pragma once

#include "quillaro/shell/MenuBar.h"

class QWidget;

namespace quillaro {

class CuelineApp;

// What each menu command does with the application's stores; commands whose stores are not in
// this program have no action.
MenuBar::Actions menuActions(CuelineApp& app, QWidget& window);

}  // namespace quillaro
