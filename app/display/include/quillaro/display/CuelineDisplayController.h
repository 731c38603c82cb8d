#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "quillaro/core/DisplaySelector.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/platform/Logger.h"

class QWidget;

namespace quillaro {

class ControllerPanelWindow;
class DisplaySystem;

// The cue display in a window of its own: the cue window, covering an external screen or as a
// titled window, and the floating controller panel beside it; and the connected screens, kept
// up to date. It never draws the cue text and never starts or stops reading. Main thread only;
// every property signals only a real change (makePanel and makeContent on every assignment).
class CuelineDisplayController : public QObject {
    Q_OBJECT

public:
    using ContentFactory = std::function<std::unique_ptr<QWidget>()>;
    using PanelFactory = std::function<std::unique_ptr<ControllerPanelWindow>()>;

    explicit CuelineDisplayController(DisplaySystem& system, QObject* parent = nullptr);
    ~CuelineDisplayController() override;

    const std::vector<DisplayTarget>& displays() const { return displays_; }
    bool isPresenting() const { return isPresenting_; }
    const std::optional<DisplayTarget>& activeDisplay() const { return activeDisplay_; }
    CuelineDisplayWindow* window() const { return window_; }
    ControllerPanelWindow* panel() const { return panel_.get(); }
    const PanelFactory& makePanel() const { return makePanel_; }
    const ContentFactory& makeContent() const { return makeContent_; }
    DisplaySystem& system() const { return system_; }

    // Unset: no panel is ever shown.
    void setMakePanel(PanelFactory factory);

    // Replaces any presentation with a new cue window (and panel) on the display: covering it
    // when exclusive and not built in, else windowed. Nothing when the display is gone.
    void present(const DisplayTarget& display, bool exclusive, ContentFactory content);
    // A new take-over choice for the presentation that is up: the cue window is made again on
    // its screen when the choice changes its form.
    void setExclusive(bool exclusive);
    // Takes the cue window and the panel down.
    void dismiss();
    // Shows the panel on its screen beside the display, above the given cue window when the panel
    // shares its screen.
    void showPanel(const DisplayTarget& display, const CuelineDisplayWindow* aboveLevel);
    // The screen configuration changed: the screens read again, the cue window re-framed and the
    // panel re-placed, or everything taken down when the active screen is gone.
    void screensChanged();

signals:
    void displaysChanged();
    void isPresentingChanged();
    void activeDisplayChanged();
    void windowChanged();
    void panelChanged();
    void makePanelChanged();
    void makeContentChanged();

private:
    void setDisplays(std::vector<DisplayTarget> displays);
    void setIsPresenting(bool presenting);
    void setActiveDisplay(std::optional<DisplayTarget> display);
    void setWindow(CuelineDisplayWindow* window);
    void setPanel(std::unique_ptr<ControllerPanelWindow> panel);
    const CuelineDisplayWindow* levelOf(const CuelineDisplayWindow& window) const;

    DisplaySystem& system_;
    std::vector<DisplayTarget> displays_;
    bool isPresenting_ = false;
    std::optional<DisplayTarget> activeDisplay_;
    QPointer<CuelineDisplayWindow> window_;
    std::unique_ptr<ControllerPanelWindow> panel_;
    PanelFactory makePanel_;
    QMetaObject::Connection observer_;
    ContentFactory makeContent_;
    Logger log_{"display"};
};

}  // namespace quillaro
