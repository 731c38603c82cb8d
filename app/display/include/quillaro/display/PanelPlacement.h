#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace quillaro {

namespace PanelPlacement {

inline constexpr QSize panelSize{380, 700};

// Flush in the bottom-right corner of the visible frame.
QPoint defaultOrigin(const QRect& visibleFrame);
// The panel's origin on a screen. A remembered origin is judged by the card (`card` in the
// panel's coordinates), not by the transparent frame around it: it is used when the card would
// meet the visible frame, moved the least distance that puts the whole card inside; otherwise
// the default corner.
QPoint origin(const QRect& visibleFrame, std::optional<QPoint> remembered, const QRect& card);

}  // namespace PanelPlacement

}  // namespace quillaro
