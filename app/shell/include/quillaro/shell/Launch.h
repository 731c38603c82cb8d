#pragma once

namespace quillaro {

// The program: Qt on X11 (XWayland on a Wayland desktop) with the kit's style, the desktop's
// appearance and the user's choice on top, and the main window. Without an X display it says so
// in one line and returns noDisplayStatus.
inline constexpr int noDisplayStatus = 2;
int launch(int argc, char** argv);

}  // namespace quillaro
