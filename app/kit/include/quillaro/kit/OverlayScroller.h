#pragma once

class QScrollBar;

namespace quillaro {

// Gives a scroll bar the look of the system's automatic scroll indicators: it lies over the
// content and shows only while the content scrolls.
void useOverlayScroller(QScrollBar& bar);

}  // namespace quillaro
