#pragma once

#include <memory>

#include "quillaro/shell/CuelineApp.h"

namespace quillaro {

class MainWindow;
class UpdateController;

// The update controller over the build's update settings, its client started; nothing without
// them.
std::unique_ptr<UpdateController> makeUpdateController(const CuelineApp::Services& services);

// The main window's part: the dialog of every check the user asked for, and of a daily check
// that found a newer version, one at a time, for as long as the window lives.
void presentUpdates(CuelineApp& app, MainWindow& window);

}  // namespace quillaro
