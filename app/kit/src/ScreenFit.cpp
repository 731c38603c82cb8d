#include "quillaro/kit/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quillaro {

namespace {

// The first time the window manager's frame is known, the frame itself is brought inside the
// area: before the window is mapped its own frame can only be guessed (a main window has no
// parent to learn it from), and a title bar of the guess's size or more pushes it off the edge.
class FramedFit : public QObject {
public:
    explicit FramedFit(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize) return false;
        const QRect frame = window_.frameGeometry();
        QScreen* screen = window_.screen();
        if (frame == window_.geometry() || !screen || window_.isMaximized() || window_.isFullScreen()) return false;
        const QRect place = ScreenFit::fitted(frame, screen->availableGeometry());
        deleteLater();
        window_.removeEventFilter(this);
        if (place == frame) return false;
        window_.resize((place.size() - (frame.size() - window_.size())).expandedTo(window_.minimumSize()));
        window_.move(place.topLeft());
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

QRect ScreenFit::fitted(const QRect& frame, const QRect& available) {
    const QSize size = frame.size().boundedTo(available.size());
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(x, y), size};
}

void ScreenFit::place(QWidget& window) {
    placeOver(window, window.parentWidget() ? window.parentWidget()->window() : nullptr);
}

void ScreenFit::placeOver(QWidget& window, const QWidget* parent) {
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
    new FramedFit(window);
}

}  // namespace quillaro
