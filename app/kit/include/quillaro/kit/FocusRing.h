#pragma once

class QPainter;
class QRectF;
class QWidget;

namespace quillaro {

// The keyboard focus ring: one frame that follows the focus the keys move (Tab, Shift+Tab, a
// shortcut) from widget to widget and window to window, drawn just outside the focused widget in
// the palette's focus colour, so the widget's own drawing stays as it is. applyKitStyle installs it; widgets only say how round their ring is, or that
// they show their focus another way.
namespace FocusRing {

inline constexpr int width = 3;

// The ring's inner corner radius; without one a widget's ring has rounded corners of 6.
void setRadius(QWidget& widget, double radius);
// A capsule's ring: its inner corners are half the widget's height.
void setCapsule(QWidget& widget);
// A widget that draws no ring when it has the focus.
void exclude(QWidget& widget);
bool isExcluded(const QWidget& widget);

// The ring of `widget` in a frame `width` larger on every side.
void paint(QPainter& painter, const QWidget& widget, const QRectF& frame);

// Makes the ring follow the focus; once per application.
void install();

}  // namespace FocusRing

}  // namespace quillaro
