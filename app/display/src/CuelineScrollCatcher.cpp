/*
 * Turns wheel movement and navigation keys into steps by line or paragraph. It filters the events
 * of the whole application, so eventFilter first narrows them by type, by isActive and by window.
 * Keys count anywhere in the view's window, wheel events only with the pointer over the view.
 */
#include "quillaro/display/CuelineScrollCatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace quillaro {

CuelineScrollCatcher::CuelineScrollCatcher(QWidget* view) : QObject(view), view_(view) {
    qApp->installEventFilter(this);
}

CuelineScrollCatcher::~CuelineScrollCatcher() {
    // The application object may already be gone when the catcher is destroyed at exit.
    if (qApp) qApp->removeEventFilter(this);
}

double CuelineScrollCatcher::wheelPoints(const QWheelEvent& event) {
    // Pixel deltas, as trackpads report them, are taken as they are. A wheel reports 120 per
    // notch, so 240 gives twice stepPoints and 60 gives half.
    if (!event.pixelDelta().isNull()) return event.pixelDelta().y();
    return event.angleDelta().y() / 120.0 * stepPoints;
}

CuelineScrollCatcher::KeyStep CuelineScrollCatcher::keyStep(const QKeyEvent& event) {
    // The keypad modifier is left out of the mask, as arrow keys may carry it and would then not
    // match.
    const auto held = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::NoModifier) {
        switch (event.key()) {
        case Qt::Key_Up: return {false, -1};
        case Qt::Key_Down: return {false, 1};
        case Qt::Key_PageUp: return {true, -1};
        case Qt::Key_PageDown: return {true, 1};
        default: return {};
        }
    }
    if (held == Qt::AltModifier) {
        if (event.key() == Qt::Key_Up) return {true, -1};
        if (event.key() == Qt::Key_Down) return {true, 1};
    }
    return {};
}

bool CuelineScrollCatcher::handleKey(const QKeyEvent& event) {
    const KeyStep step = keyStep(event);
    if (step.steps == 0) return false;
    const auto& action = step.paragraphs ? onParagraphs : onLines;
    if (action) action(step.steps);
    // Consumed even with no action set, so the key does not reach the focused widget.
    return true;
}

bool CuelineScrollCatcher::handleWheel(const QWheelEvent& event) {
    const QPoint at = view_->mapFromGlobal(event.globalPosition()).toPoint();
    if (!view_->rect().contains(at)) return false;
    const double points = wheelPoints(event);
    // Rolling away from the user gives positive points, while up is a negative step, hence the
    // minus sign. When no whole step results, the event is still consumed, so nothing beneath
    // scrolls.
    const int steps = stepper_.add(invertsScroll ? points : -points);
    if (steps != 0 && onLines) onLines(steps);
    return true;
}

bool CuelineScrollCatcher::belongsToView(QObject* watched) const {
    // The type check makes the cast below valid, as an application filter also sees objects that
    // are not widgets.
    if (!view_ || !watched->isWidgetType()) return false;
    const QWidget* window = view_->window();
    if (!window || !window->isVisible()) return false;
    return static_cast<QWidget*>(watched)->window() == window;
}

bool CuelineScrollCatcher::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::Wheel) return false;
    if (!isActive || !belongsToView(watched)) return false;
    if (type == QEvent::ShortcutOverride) {
        // Keeps the window's shortcuts off the navigation keys; the key press follows.
        if (keyStep(*static_cast<QKeyEvent*>(event)).steps == 0) return false;
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress) return handleKey(*static_cast<QKeyEvent*>(event));
    return handleWheel(*static_cast<QWheelEvent*>(event));
}

}  // namespace quillaro
