#pragma once

class QWidget;

namespace quillaro {

// Puts a top-level window on every virtual desktop (_NET_WM_DESKTOP 0xFFFFFFFF): before it is
// shown as a property the window manager reads when it maps it, once shown by asking the window
// manager. Nothing happens off X11.
void showOnAllDesktops(QWidget& window);

}  // namespace quillaro
