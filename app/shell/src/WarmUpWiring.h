#pragma once

namespace quillaro {

class CuelineApp;
class MainWindow;

// The main window's warm-up of the chosen speech model: once the window shows, and again, the
// running one cancelled, whenever the choice changes, for as long as the window lives.
void warmUpModel(CuelineApp& app, MainWindow& window);

}  // namespace quillaro
