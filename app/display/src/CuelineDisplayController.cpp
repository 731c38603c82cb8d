/*
 * Shows the cue window on a chosen display with a control panel beside it, and keeps both in step
 * with screens that come and go. A presentation starts in present, which first tears down the
 * previous one, then shows a new window, publishes the state and places the panel. Esc, the close
 * button and the loss of the display all end in dismiss. The setters at the end compare before
 * they store, so their signals go out only on a real change.
 */
#include "quillaro/display/CuelineDisplayController.h"

#include <QCoreApplication>

#include "quillaro/display/ControllerPanelWindow.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/DisplaySystem.h"
#include "quillaro/display/PanelScreen.h"

namespace quillaro {

namespace {

// Dropped once the event that led here is over: Esc, the close button or a panel button may be
// what is taking its own window down.
void dropLater(std::unique_ptr<ControllerPanelWindow> panel) {
    if (!panel) return;
    // Ownership passes from the unique_ptr to the queued call, which deletes the panel once the
    // event loop gets to it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [p = panel.release()] { delete p; }, Qt::QueuedConnection);
}

}  // namespace

CuelineDisplayController::CuelineDisplayController(DisplaySystem& system, QObject* parent)
    : QObject(parent), system_(system) {
    setDisplays(system_.connected());
    QPointer<CuelineDisplayController> self(this);
    observer_ = connect(&system_, &DisplaySystem::screensChanged, this, [self] {
        if (self) self->screensChanged();
    });
}

CuelineDisplayController::~CuelineDisplayController() {
    disconnect(observer_);
    // The window is created without a parent, so nothing else would delete it. The panel goes with
    // its unique_ptr.
    if (window_) {
        system_.orderOut(*window_);
        delete window_.data();
    }
    if (panel_) panel_->orderOut();
}

void CuelineDisplayController::setMakePanel(PanelFactory factory) {
    makePanel_ = std::move(factory);
    emit makePanelChanged();
}

void CuelineDisplayController::present(const DisplayTarget& display, bool exclusive, ContentFactory content) {
    makeContent_ = std::move(content);
    emit makeContentChanged();
    // The new factory is stored before this and survives it, as dismiss leaves makeContent_ alone.
    // If the display turns out to be gone, the old presentation has still been ended.
    dismiss();
    const auto screen = system_.screen(display.id);
    if (!screen) return;
    const CueWindowMode mode = cueWindowMode(exclusive, display.isBuiltin);
    if (mode == CueWindowMode::covering) log_.info("covering display ", display.id, " (", display.name, ")");

    auto* window = new CuelineDisplayWindow(mode, makeContent_ ? makeContent_() : nullptr);
    QPointer<CuelineDisplayController> self(this);
    window->onEscape = [self] {
        if (self) self->dismiss();
    };
    // Closing the titled form ends the presentation, as Esc does.
    window->onClose = window->onEscape;
    system_.show(*window, *screen, mode == CueWindowMode::windowed ? windowedFrame(screen->visibleFrame) : screen->frame);

    // Window and display are set before isPresenting, so a listener on isPresentingChanged already
    // finds both.
    setWindow(window);
    setActiveDisplay(display);
    setIsPresenting(true);
    showPanel(display, levelOf(*window));
}

// A window gets its mode when it is built, so changing the mode means presenting again with a new
// window. If the display gives the same mode either way, the window stays.
void CuelineDisplayController::setExclusive(bool exclusive) {
    if (!activeDisplay_ || !window_) return;
    if (cueWindowMode(exclusive, activeDisplay_->isBuiltin) == window_->mode()) return;
    // A copy, because present takes a reference and resets activeDisplay_ through dismiss while it
    // still needs the display.
    const DisplayTarget display = *activeDisplay_;
    present(display, exclusive, makeContent_);
}

void CuelineDisplayController::dismiss() {
    if (window_) {
        CuelineDisplayWindow* window = window_;
        system_.orderOut(*window);
        // The pointer is cleared first and the deletion left to the event loop, since this call
        // may come from the window's own key or close handler.
        setWindow(nullptr);
        window->deleteLater();
    }
    if (panel_) {
        panel_->orderOut();
        // panel_ is empty before panelChanged goes out, so listeners do not see the outgoing
        // panel.
        auto panel = std::move(panel_);
        emit panelChanged();
        dropLater(std::move(panel));
    }
    setIsPresenting(false);
    setActiveDisplay(std::nullopt);
}

// Does nothing without a factory or a screen for the panel. An existing panel is reused and only
// placed again, so a screen change does not rebuild it.
void CuelineDisplayController::showPanel(const DisplayTarget& display, const CuelineDisplayWindow* aboveLevel) {
    if (!makePanel_) return;
    const auto screen = PanelScreen::beside(system_, display.id);
    if (!screen) return;
    if (!panel_) setPanel(makePanel_());
    if (!panel_) return;
    panel_->place(screen->screen, screen->sharesCuelineScreen ? aboveLevel : nullptr);
    panel_->orderFront();
}

void CuelineDisplayController::screensChanged() {
    setDisplays(system_.connected());
    if (!activeDisplay_) return;
    const auto screen = system_.screen(activeDisplay_->id);
    if (!screen) {
        dismiss();
        return;
    }
    if (!window_) return;
    // Both forms take the whole screen again; a titled window keeps its frame on the work area.
    system_.setFrame(*window_, *screen,
                     window_->mode() == CueWindowMode::covering ? screen->frame : screen->visibleFrame);
    showPanel(*activeDisplay_, levelOf(*window_));
}

// Only a covering window stays on top of others, so a titled one gives the panel no level to rise
// above.
const CuelineDisplayWindow* CuelineDisplayController::levelOf(const CuelineDisplayWindow& window) const {
    return window.mode() == CueWindowMode::covering ? &window : nullptr;
}

void CuelineDisplayController::setDisplays(std::vector<DisplayTarget> displays) {
    if (displays == displays_) return;
    displays_ = std::move(displays);
    emit displaysChanged();
}

void CuelineDisplayController::setIsPresenting(bool presenting) {
    if (presenting == isPresenting_) return;
    isPresenting_ = presenting;
    emit isPresentingChanged();
}

void CuelineDisplayController::setActiveDisplay(std::optional<DisplayTarget> display) {
    if (display == activeDisplay_) return;
    activeDisplay_ = std::move(display);
    emit activeDisplayChanged();
}

// Does not delete the window it replaces; dismiss does that after clearing the pointer.
void CuelineDisplayController::setWindow(CuelineDisplayWindow* window) {
    if (window == window_) return;
    window_ = window;
    emit windowChanged();
}

void CuelineDisplayController::setPanel(std::unique_ptr<ControllerPanelWindow> panel) {
    if (panel.get() == panel_.get()) return;
    dropLater(std::move(panel_));
    panel_ = std::move(panel);
    emit panelChanged();
}

}  // namespace quillaro
