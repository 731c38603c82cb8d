#pragma once

#include <QRect>

class QWidget;

namespace quillaro {

// Windows open on their screen, whole.
namespace ScreenFit {

// Where a window of that frame goes on a screen's available area: no larger than the area, and
// moved the least distance that brings it inside.
QRect fitted(const QRect& frame, const QRect& available);

// Before the window is first shown: at most its screen's available size, and inside that area
// (centred over its parent window when it has one, where it was otherwise); once the window
// manager has framed it, its frame is brought inside the area too.
void place(QWidget& window);
// The same, centred over `over` (a window of no parent, such as the settings, opened from it).
void placeOver(QWidget& window, const QWidget* over);

}  // namespace ScreenFit

}  // namespace quillaro
