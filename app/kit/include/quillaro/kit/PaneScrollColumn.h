#pragma once

class QScrollArea;
class QVBoxLayout;

namespace quillaro {

// Makes the scroll area a pane's column: frameless, scrolling only down, see-through so the
// pane's own colour shows, holding one stack with the given margins and spacing, which it returns.
// The column is no focus stop of its own: Tab goes to its controls.
QVBoxLayout* makePaneScrollColumn(QScrollArea& scroll, int margin, int spacing);

}  // namespace quillaro
