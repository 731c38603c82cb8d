#pragma once

#include <memory>

namespace quillaro {

class ClapControl;
class CuelineApp;
class MainWindow;

// The clap control on the session's microphone: two claps show the cue display on a separate
// screen and record through the take controller.
std::unique_ptr<ClapControl> makeClapControl(CuelineApp& app);

// The main window's part: listening is decided once the window shows, and again whenever the
// clap switch or the camera or sound pane changes, for as long as the window lives.
void watchClaps(CuelineApp& app, MainWindow& window);

}  // namespace quillaro
