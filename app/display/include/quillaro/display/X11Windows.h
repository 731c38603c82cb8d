#pragma once

#include <optional>

class QRegion;
class QWidget;

namespace quillaro {

// What a top-level window asks of an X11 window manager beyond Qt's flags. Nothing happens off X11.

// On every virtual desktop (_NET_WM_DESKTOP 0xFFFFFFFF): before it is shown as a property the
// window manager reads when it maps it, once shown by asking the window manager.
void showOnAllDesktops(QWidget& window);

// The keyboard focus for a mapped window, asked as a pager asks: the window manager's focus
// stealing prevention would refuse a window that opens without a key or click (a double clap).
void takeFocus(QWidget& window);

// A compositing manager draws the screen: the _NET_WM_CM_S<screen> selection has an owner.
bool compositingManagerRuns();

// The window takes the pointer only inside `input` (its input shape); with a `bounding` region it
// is drawn only there, for a translucent window that no compositor blends.
void setWindowShape(QWidget& window, const QRegion& input, const std::optional<QRegion>& bounding);

// On a shown window: whose transient it is (WM_TRANSIENT_FOR), which the window manager follows
// without the window being mapped again; nobody's for none.
void setTransientFor(QWidget& window, QWidget* owner);

}  // namespace quillaro
