#include "quillaro/display/PanelPlacement.h"

#include <algorithm>

namespace quillaro::PanelPlacement {

namespace {

// The shift along one axis that brings [low, low + size) inside [from, from + room), the least
// there is; a span wider than the room keeps its start at the room's.
int inside(int low, int size, int from, int room) {
    if (size >= room || low < from) return from - low;
    if (low + size > from + room) return from + room - (low + size);
    return 0;
}

}  // namespace

QPoint defaultOrigin(const QRect& visibleFrame) {
    return {visibleFrame.x() + visibleFrame.width() - panelSize.width(),
            visibleFrame.y() + visibleFrame.height() - panelSize.height()};
}

QPoint origin(const QRect& visibleFrame, std::optional<QPoint> remembered, const QRect& card) {
    if (!remembered) return defaultOrigin(visibleFrame);
    const QRect placed = card.translated(*remembered);
    if (!placed.intersects(visibleFrame)) return defaultOrigin(visibleFrame);
    return *remembered + QPoint(inside(placed.x(), placed.width(), visibleFrame.x(), visibleFrame.width()),
                                inside(placed.y(), placed.height(), visibleFrame.y(), visibleFrame.height()));
}

}  // namespace quillaro::PanelPlacement
