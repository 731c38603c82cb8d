#pragma once

#include <vector>

class QBoxLayout;
class QWidget;

namespace quillaro {

class CuelineSettings;

// The appearance pane's "Type" rows: Size, Line spacing and Margin. They go into the hosting
// section's own column, write the settings as they move and follow them when they change
// elsewhere. Returns the rows, in order.
namespace TypeControls {
std::vector<QWidget*> add(QBoxLayout& column, CuelineSettings& settings);
}

// The appearance pane's "Layout" rows: Eye line (its readout rounded), Eye line mark (with its
// help), Mirror horizontally, Flip vertically and the beam-splitter caption in the faint colour.
namespace LayoutControls {
std::vector<QWidget*> add(QBoxLayout& column, CuelineSettings& settings);
}

}  // namespace quillaro
