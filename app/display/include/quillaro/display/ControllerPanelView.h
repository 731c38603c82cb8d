#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "quillaro/core/ControllerStatus.h"
#include "quillaro/display/PanelActions.h"
#include "quillaro/display/PanelPalette.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/display/TakePhase.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class Clock;
class CuelineSession;
class CuelineSettings;
class FittingLabel;
class PanelCardFrame;
class PanelChapterSwitch;
class PanelControls;
class PanelOptions;
class PanelProgress;
class PanelSavedRow;
class PanelStatusHeader;
class TakeStatus;
class Timeline;
class WindowDragArea;

// The content of the floating controller panel: one rounded card, 332 wide, in the bottom-right
// corner of the transparent 380 by 700 panel, 24 from its edges. It shows the status, the
// chapter being recorded, the reading progress, the options while they are open, the transport
// buttons, the take just saved and the keyboard hint, all derived afresh from the session, the
// take and the settings on every change and once a second. While reading or recording it dims
// to 0.4 and shrinks to 0.72 towards its corner unless the pointer is over it.
class ControllerPanelView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<Timeline> timeline;
        std::shared_ptr<const Clock> clock;
        // Shows a file selected in the file manager.
        std::function<void(const std::filesystem::path&)> reveal;
    };

    static constexpr int cardWidth = 332;
    static constexpr int margin = 24;
    static constexpr int padding = 14;

    ControllerPanelView(CuelineSession& session, TakeStatus& take, CuelineSettings& settings, PanelActions actions,
                        Services services, QWidget* parent = nullptr);
    ~ControllerPanelView() override;

    // What the card shows now.
    const ControllerStatus& status() const { return status_; }
    const PanelPalette& palette() const { return palette_; }
    bool showOptions() const { return showOptions_; }
    void setShowOptions(bool shown);
    bool hovering() const { return hovering_; }
    const std::optional<std::filesystem::path>& savedTake() const { return savedTake_; }
    // 0 normal to 1 dimmed, as drawn now.
    double dimming() const { return dim_.value(); }
    // The card where it is drawn now (shrunk while dimmed), and laid out at full size.
    QRect cardArea() const;
    QRect cardFrame() const;
    // Where the pointer wakes a dimmed card: its full size, wherever it is drawn smaller.
    QRect wakeArea() const;

    QWidget* card() const;
    PanelStatusHeader* header() const { return header_; }
    PanelChapterSwitch* chapterSwitch() const { return switch_; }
    PanelProgress* progress() const { return progress_; }
    PanelOptions* options() const { return options_; }
    PanelControls* controls() const { return controls_; }
    PanelSavedRow* savedRow() const { return saved_; }
    FittingLabel* hint() const { return hint_; }
    WindowDragArea* dragArea() const { return drag_; }

    QSize sizeHint() const override;

signals:
    // cardArea() changed: the panel window reshapes itself around it.
    void cardAreaChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void forward(const QMouseEvent& event);
    void evaluate();
    void takeChanged();
    void setHovering(bool hovering);
    void layoutCard();
    void showDimming();
    void regrab();
    QRectF drawnCard() const;
    void tick();
    void recordChapter(int chapter);

    CuelineSession& session_;
    QPointer<TakeStatus> take_;
    // What a press on the dimmed card's picture went to, until its release.
    QPointer<QWidget> pressed_;
    CuelineSettings& settings_;
    PanelActions actions_;
    Services services_;

    ControllerStatus status_{ControllerStatus::Ready{}};
    PanelPalette palette_;
    bool showOptions_ = false;
    bool hovering_ = false;
    std::optional<std::filesystem::path> savedTake_;
    TakePhase lastPhase_;
    QRect shownArea_;
    QPixmap picture_;  // the card while it is dimmed

    PanelCardFrame* card_;
    PanelStatusHeader* header_;
    WindowDragArea* drag_;
    PanelChapterSwitch* switch_ = nullptr;
    PanelProgress* progress_;
    PanelOptions* options_;
    PanelControls* controls_;
    PanelSavedRow* saved_;
    FittingLabel* hint_;
    MotionValue dim_;
    MotionValue optionsShown_;
};

}  // namespace quillaro
