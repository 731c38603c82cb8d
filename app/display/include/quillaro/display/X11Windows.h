#pragma once

class QWidget;

namespace quillaro {

// What a top-level window asks of an X11 window manager beyond Qt's flags. Nothing happens off X11.

// On every virtual desktop (_NET_WM_DESKTOP 0xFFFFFFFF): before it is shown as a property the
// window manager reads when it maps it, once shown by asking the window manager.
void showOnAllDesktops(QWidget& window);

// The keyboard focus for a mapped window, asked as a pager asks: the window manager's focus
// stealing prevention would refuse a window that opens without a key or click (a double clap).
void takeFocus(QWidget& window);

}  // namespace quillaro
