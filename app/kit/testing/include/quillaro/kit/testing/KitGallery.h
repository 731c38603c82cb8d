#pragma once

class QWidget;

namespace quillaro::test {

// A window holding every view of the kit, in a side pane beside a main area: the kit's own
// overall screenshot, and what the appearance benchmark repaints.
QWidget* makeKitGallery();

}  // namespace quillaro::test
