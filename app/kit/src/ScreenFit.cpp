#include "quillaro/kit/ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quillaro {

QRect ScreenFit::fitted(const QRect& frame, const QRect& available) {
    const QSize size = frame.size().boundedTo(available.size());
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(x, y), size};
}

void ScreenFit::place(QWidget& window) {
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen* screen = parent ? parent->screen() : window.screen();
    if (!screen) return;
    // Before it is shown a window has no frame yet; its parent's (drawn by the same window
    // manager) tells how much the frame adds.
    const QSize decoration = parent ? parent->frameGeometry().size() - parent->size() : QSize(0, 0);
    QRect frame(window.pos(), window.size() + decoration);
    if (parent) frame.moveCenter(parent->frameGeometry().center());
    const QRect place = fitted(frame, screen->availableGeometry());
    window.resize((place.size() - decoration).expandedTo(window.minimumSize()));
    window.move(place.topLeft());
}

}  // namespace quillaro
