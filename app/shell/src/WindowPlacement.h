#pragma once

class QWidget;

namespace quillaro {

class UserDefaults;

// The main window comes back as it was left: its frame, and whether it was maximised, kept in
// the settings when the program ends and given back (on a screen that is still there) at start.
void keepWindowPlacement(QWidget& window, UserDefaults& defaults);

}  // namespace quillaro
