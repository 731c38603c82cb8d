#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "quillaro/display/ControllerPanelWindow.h"
#include "quillaro/display/PanelPlacement.h"

class QScreen;

namespace quillaro {

class ControllerPanelView;

// The floating controller panel: a frameless tool window of 380 by 700 that never takes the
// focus, stands above ordinary windows on every desktop and shows its content's card in its
// bottom-right corner. Its transparent part lets the pointer through to the windows below (the
// window's input shape follows the card), and without a compositing manager it is drawn only
// where the card is. The user moves it by the card's header; where it was left on each display
// is remembered for as long as the process runs.
class ControllerPanel final : public QWidget, public ControllerPanelWindow {
    Q_OBJECT
public:
    // The display id of a screen; none for a screen no longer connected.
    using DisplayIdOf = std::function<std::optional<std::uint32_t>(const QScreen*)>;

    // Screens are known by the connected screens' display ids unless told otherwise.
    explicit ControllerPanel(std::unique_ptr<ControllerPanelView> content, DisplayIdOf displayIdOf = {});
    ~ControllerPanel() override;

    // Sets the stacking and the frame on the screen. Above a covering cue window on the same
    // screen the panel is its transient, so the window manager keeps it over it; otherwise it
    // floats over ordinary windows.
    void place(const DisplayScreen& on, const CuelineDisplayWindow* aboveLevel) override;
    // Shown without activating the application.
    void orderFront() override;
    void orderOut() override;

    ControllerPanelView* content() const { return content_; }
    QWidget* above() const { return above_; }

    // Records the window's origin for its display after the user dragged it by the header; only
    // for a controller panel, on a screen with a display id.
    static void rememberOrigin(QWidget* window);
    // Process-wide, never written or pruned: the last dragged origin per display.
    static std::map<std::uint32_t, QPoint>& rememberedOrigins();

protected:
    bool event(QEvent* event) override;

private:
    void reshape();

    ControllerPanelView* content_;
    DisplayIdOf displayIdOf_;
    QPointer<QWidget> above_;
    bool compositing_ = true;
};

}  // namespace quillaro
