#include "quillaro/kit/WindowChrome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace quillaro {

WindowChrome::WindowChrome(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    if (parent) styleWindow();
}

bool WindowChrome::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) styleWindow();
    return QWidget::event(event);
}

void WindowChrome::styleWindow() {
    QWidget* w = window();
    if (!w || w == this || w == styled_) return;
    // The window fills with the palette's Window role, which the kit's appearance keeps at the
    // palette's window colour of the current appearance: a flip recolours it with no further call.
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
    styled_ = w;
}

WindowDragArea::WindowDragArea(Moved onMoved, QWidget* parent) : QWidget(parent), onMoved_(std::move(onMoved)) {
    setCursor(Qt::OpenHandCursor);
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    QWidget* w = window();
    if (event->button() != Qt::LeftButton || !w || dragging_ != Drag::none) return;
    setCursor(Qt::ClosedHandCursor);
    origin_ = w->pos();
    grabOffset_ = event->globalPosition().toPoint() - w->pos();
    QWindow* handle = w->windowHandle();
    if (handle && handle->startSystemMove()) {
        // The window manager moves the window and keeps the pointer meanwhile, so the release
        // may never reach us: the first pointer event after the move ends it.
        dragging_ = Drag::system;
        qApp->installEventFilter(this);
    } else {
        dragging_ = Drag::manual;
    }
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ == Drag::manual) window()->move(event->globalPosition().toPoint() - grabOffset_);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_ == Drag::manual) finish();
}

bool WindowDragArea::eventFilter(QObject* watched, QEvent* event) {
    if (settling_ && watched == window() && event->type() == QEvent::Move) {
        report();
    } else if (dragging_ == Drag::system && watched->isWidgetType()) {
        // Only widgets carry pointer events worth a look; the window's own handle sees each first.
        switch (event->type()) {
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonPress:
                finish();
                break;
            case QEvent::MouseMove:
                // A motion from before the window manager took the pointer still holds the button.
                if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) finish();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WindowDragArea::finish() {
    if (dragging_ == Drag::system) qApp->removeEventFilter(this);
    const bool system = dragging_ == Drag::system;
    dragging_ = Drag::none;
    setCursor(Qt::OpenHandCursor);
    QWidget* w = window();
    if (!w) return;
    if (w->pos() != origin_ || !system) {
        report();
        return;
    }
    // The window manager's word on the new position may come just after it lets the pointer go.
    settling_ = true;
    w->installEventFilter(this);
    QTimer::singleShot(settleTime, this, [this] { endSettling(); });
}

void WindowDragArea::report() {
    endSettling();
    QWidget* w = window();
    if (w && w->pos() != origin_ && onMoved_) onMoved_(w);
}

void WindowDragArea::endSettling() {
    if (!settling_) return;
    settling_ = false;
    if (QWidget* w = window()) w->removeEventFilter(this);
}

}  // namespace quillaro
