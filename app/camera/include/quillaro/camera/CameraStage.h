#pragma once

#include <QWidget>

#include <optional>

#include "quillaro/core/FramePreviewLayout.h"

namespace quillaro {

class CameraFeed;
class CameraGuides;
class CameraLayerView;
class CameraUnavailable;
class CuelineSession;
class CuelineSettings;
class OutsideTheTake;
class Recorder;
class RecordingBadge;
class TakeController;
class TakeOverlay;

// The computer camera's picture on the camera pane: the live picture cut to the take's frame,
// slid under the frame by dragging (from 2 points) and centred by a double-click, the guides, the
// take's overlay and the recording badge inside the frame, or why the camera can't be shown. Its only state is the
// drag in progress; everything else follows the feed, the settings, the recorder and the take.
class CameraStage : public QWidget {
    Q_OBJECT
public:
    CameraStage(CuelineSession& session, CameraFeed& feed, CuelineSettings& settings, Recorder& recorder,
                TakeController& take, QWidget* parent = nullptr);

    FramePreviewLayout layout() const;
    bool canDrag() const;
    // The offset at the start of the drag in progress.
    const std::optional<FrameOffset>& panFrom() const { return panFrom_; }

    CameraLayerView* layerView() const { return layer_; }
    OutsideTheTake* outside() const { return outside_; }
    CameraGuides* guides() const { return guides_; }
    RecordingBadge* badge() const { return badge_; }
    TakeOverlay* overlay() const { return overlay_; }
    CameraUnavailable* unavailable() const { return unavailable_; }
    // The take's frame in the stage.
    QRect frameRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void refresh();

    CuelineSession& session_;
    CameraFeed& feed_;
    CuelineSettings& settings_;
    Recorder& recorder_;
    TakeController& take_;
    CameraLayerView* layer_;
    OutsideTheTake* outside_;
    CameraGuides* guides_;
    TakeOverlay* overlay_;
    RecordingBadge* badge_;
    CameraUnavailable* unavailable_;
    std::optional<QPointF> pressedAt_;
    bool dragStarted_ = false;
    std::optional<FrameOffset> panFrom_;
};

}  // namespace quillaro
