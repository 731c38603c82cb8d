#pragma once

class QRegion;
class QWidget;

namespace quillaro {

// The few X11 window properties Qt has no call for, on the running xcb connection; on any other
// platform (the offscreen one of the tests) they do nothing.
namespace X11PanelWindow {

// A compositing manager draws the screen: the _NET_WM_CM_S<screen> selection has an owner.
bool compositing();
// The window takes the pointer only inside the region (its input shape); with `bounding` it is
// also drawn only there, for a translucent window that no compositor blends.
void setShape(QWidget& window, const QRegion& region, bool bounding);
// Before the window is first shown: it stands on every desktop (_NET_WM_DESKTOP 0xFFFFFFFF).
void joinAllDesktops(QWidget& window);
// On a shown window: whose transient it is (WM_TRANSIENT_FOR), which the window manager follows
// without the window being mapped again; nobody's for none.
void setTransientFor(QWidget& window, QWidget* owner);

}  // namespace X11PanelWindow

}  // namespace quillaro
