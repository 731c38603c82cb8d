#pragma once

#include <memory>

namespace quillaro {

class CuelineApp;
class MainWindow;

// The main window of the application's stores: its menu bar, its icon, and its launch work run
// once the window is first shown.
std::unique_ptr<MainWindow> makeMainWindow(CuelineApp& app);

}  // namespace quillaro
