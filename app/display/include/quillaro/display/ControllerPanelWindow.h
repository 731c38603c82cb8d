#pragma once

namespace quillaro {

class CuelineDisplayWindow;
struct DisplayScreen;

// What the display controller needs of the floating controller panel it shows beside the cue
// window; the panel's factory (the controller's makePanel) returns one, made with its content.
class ControllerPanelWindow {
public:
    virtual ~ControllerPanelWindow() = default;

    // Puts the panel on the screen: kept above the cue window when given one (the covering cue
    // window on the panel's own screen: the panel is transient for it), floating otherwise; 380 by
    // 700 at the visible frame's lower right, or where it was last dragged on that screen.
    virtual void place(const DisplayScreen& on, const CuelineDisplayWindow* aboveLevel) = 0;
    // In front, without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

}  // namespace quillaro
