#pragma once

#include <QObject>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

#include "quillaro/core/DisplaySelector.h"
#include "quillaro/display/DisplayScreen.h"

class QWidget;

namespace quillaro {

class CuelineDisplayWindow;

// The screens the cue display can show on and the windowing of the cue window: Qt's screens and
// real windows in the program (QtDisplaySystem), a fake in the controller's tests.
class DisplaySystem : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Every connected screen, in the platform's order.
    virtual std::vector<DisplayTarget> connected() const = 0;
    // The connected screen with that identifier.
    virtual std::optional<DisplayScreen> screen(std::uint32_t id) const = 0;
    // The screen of the window with the keyboard focus, else the primary screen.
    virtual std::optional<std::uint32_t> mainScreen() const = 0;
    // The screen the user works on: the editor window's, else the active window's, else the
    // primary screen.
    virtual std::optional<std::uint32_t> workingScreen() const = 0;
    // The editor window, once it is made.
    virtual void setMainWindow(QWidget* window) = 0;

    // Shows the cue window with the frame (its content, the window manager's frame outside it) on
    // the screen, in front and with the keyboard.
    virtual void show(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) = 0;
    // Gives a shown cue window a new frame on its screen, redrawn at once; a titled window's frame
    // is its outside, the window manager's frame included.
    virtual void setFrame(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) = 0;
    virtual void orderOut(CuelineDisplayWindow& window) = 0;

signals:
    // The screen configuration changed; told once per turn of the event loop.
    void screensChanged();
};

}  // namespace quillaro
