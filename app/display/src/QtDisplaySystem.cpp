/*
 * Answers questions about the connected screens through Qt and places the cue window on one of
 * them, either covering it or as a titled window. Showing a window also registers its native
 * handle, and the event filter gives it the keyboard once it is exposed. Hiding the window cancels
 * that registration. All of this shares one set of handles still waiting for the focus.
 */
#include "quillaro/display/QtDisplaySystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/ScreenChanges.h"
#include "quillaro/display/Screens.h"
#include "quillaro/display/X11Windows.h"

namespace quillaro {

namespace {

// A hidden widget counts as having no screen, so callers fall through to their next choice.
std::optional<std::uint32_t> screenOf(const QWidget* widget) {
    if (!widget || !widget->isVisible()) return std::nullopt;
    return Screens::displayID(widget->screen());
}

// Full screen on its screen; where the window manager could pick a monitor spanning that screen
// instead, a frameless window above the others over exactly the screen's frame.
void cover(CuelineDisplayWindow& window, QScreen* screen, const QRect& frame) {
    if (Screens::insideAnother(screen)) {
        // Full screen has to be left first, as the window manager sets the size of a full-screen
        // window and the exact frame wouldn't hold.
        if (window.isFullScreen()) window.showNormal();
        window.setGeometry(frame);
        window.show();
    } else {
        // Moves the window onto the target screen before it goes full screen, so that the window
        // manager picks that monitor.
        window.setGeometry(frame);
        window.showFullScreen();
    }
}

}  // namespace

QtDisplaySystem::QtDisplaySystem(QObject* parent) : DisplaySystem(parent), changes_(new ScreenChanges(this)) {
    connect(changes_, &ScreenChanges::screensChanged, this, &DisplaySystem::screensChanged);
}

QtDisplaySystem::~QtDisplaySystem() = default;

std::vector<DisplayTarget> QtDisplaySystem::connected() const { return Screens::connected(); }

std::optional<DisplayScreen> QtDisplaySystem::screen(std::uint32_t id) const {
    QScreen* screen = Screens::screenWithDisplayID(id);
    if (!screen) return std::nullopt;
    return DisplayScreen{id, screen->geometry(), screen->availableGeometry()};
}

// The screen with the focused window wins, and the primary screen is the fallback if no window has
// focus or its screen has no id.
std::optional<std::uint32_t> QtDisplaySystem::mainScreen() const {
    if (QWindow* focus = QGuiApplication::focusWindow())
        if (auto id = Screens::displayID(focus->screen())) return id;
    return Screens::displayID(QGuiApplication::primaryScreen());
}

// Prefers the screen of the main window while it is visible, then that of the active window, then
// the primary screen.
std::optional<std::uint32_t> QtDisplaySystem::workingScreen() const {
    if (auto id = screenOf(mainWindow_)) return id;
    if (auto id = screenOf(QApplication::activeWindow())) return id;
    return Screens::displayID(QGuiApplication::primaryScreen());
}

void QtDisplaySystem::show(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) {
    QScreen* screen = Screens::screenWithDisplayID(on.id);
    if (screen) window.setScreen(screen);
    if (window.mode() == CueWindowMode::covering) {
        showOnAllDesktops(window);
        cover(window, screen, frame);
    } else {
        window.setGeometry(frame);
        window.keepTitleBarWithin(on.visibleFrame);
        window.show();
    }
    window.raise();
    window.activateWindow();
    window.setFocus(Qt::ActiveWindowFocusReason);
    // Once it is mapped, the cue window takes the keyboard even when no key or click opened it.
    QWindow* handle = window.windowHandle();
    // Showing a window that is still waiting doesn't register it a second time.
    if (handle && !awaitingFocus_.contains(handle)) {
        awaitingFocus_.insert(handle);
        handle->installEventFilter(this);
        // Forgets a handle that dies before it is exposed, so the set never keeps a dangling
        // pointer that a later window at the same address could match.
        connect(handle, &QObject::destroyed, this, [this](QObject* gone) { awaitingFocus_.remove(gone); });
    }
}

bool QtDisplaySystem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && awaitingFocus_.contains(watched)) {
        auto* handle = static_cast<QWindow*>(watched);
        // An expose event is also sent when a window stops being visible, so the state has to be
        // checked before the focus is taken.
        if (handle->isExposed()) {
            // Unregistered before the focus is taken, so later exposes of the same showing don't
            // pull the keyboard back from another window.
            awaitingFocus_.remove(watched);
            handle->removeEventFilter(this);
            if (auto* window = QWidget::find(handle->winId())) takeFocus(*window);
        }
    }
    return DisplaySystem::eventFilter(watched, event);
}

void QtDisplaySystem::setFrame(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) {
    QScreen* screen = Screens::screenWithDisplayID(on.id);
    if (screen) window.setScreen(screen);
    if (window.mode() == CueWindowMode::covering) {
        cover(window, screen, frame);
    } else {
        // A titled window's content goes inside the window manager's frame, which stays on the screen.
        const QRect outer = window.frameGeometry(), inner = window.geometry();
        // Shrinks the wanted frame by the decoration: with borders of 2 and a title bar of 30, the
        // content starts 2 to the right and 30 down, and ends 2 short of the right and bottom
        // edges. The requested frame is thus the outer one.
        window.setGeometry(frame.adjusted(inner.left() - outer.left(), inner.top() - outer.top(),
                                          inner.right() - outer.right(), inner.bottom() - outer.bottom()));
        window.keepTitleBarWithin(on.visibleFrame);
    }
    window.repaint();
}

void QtDisplaySystem::orderOut(CuelineDisplayWindow& window) {
    if (QWindow* handle = window.windowHandle()) {
        // Cancelled before hiding, so a window put away before it was exposed doesn't take the
        // keyboard later. A window never shown may have no handle.
        awaitingFocus_.remove(handle);
        handle->removeEventFilter(this);
    }
    window.hide();
}

}  // namespace quillaro
