/*
 * Shows the camera picture as takes will frame it, with guides, take overlay and recording badge
 * on top, or a message when there is no picture. Nothing is updated piecemeal: signals from the
 * feed, settings, recorder, take and session lead to refresh(), which computes the layout afresh
 * and pushes it to the child widgets. Dragging runs press, move, release; it writes an offset to
 * the settings, whose change signal brings the new position back through refresh().
 */
#include "quillaro/camera/CameraStage.h"

#include <QMouseEvent>

#include <cmath>

#include "quillaro/camera/CameraGuides.h"
#include "quillaro/camera/CameraLayerView.h"
#include "quillaro/camera/CameraPaneRules.h"
#include "quillaro/camera/CameraStageRules.h"
#include "quillaro/camera/CameraUnavailable.h"
#include "quillaro/camera/OutsideTheTake.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/takes/RecordingBadge.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeOverlay.h"

namespace quillaro {

// The children are created back to front, since Qt stacks a later sibling above an earlier one.
// The guides and the turn-on button hold references to the settings and the feed, so both must
// outlive the stage. The final refresh() is needed because the connections report later changes,
// not the state at construction.
CameraStage::CameraStage(CuelineSession& session, CameraFeed& feed, CuelineSettings& settings, Recorder& recorder,
                         TakeController& take, QWidget* parent)
    : QWidget(parent),
      session_(session),
      feed_(feed),
      settings_(settings),
      recorder_(recorder),
      take_(take),
      layer_(new CameraLayerView(feed, this)),
      outside_(new OutsideTheTake(this)),
      guides_(new CameraGuides([&settings](LensMarker marker) { settings.setLensMarker(marker); }, this)),
      overlay_(new TakeOverlay(true, this)),
      badge_(new RecordingBadge(this)),
      unavailable_(new CameraUnavailable([&feed, &settings] { feed.start(settings.cameraDeviceID()); }, this)) {
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Without this a press that lands on the badge would stop there and could not begin a drag.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Signals with differing arguments can share this helper because refresh() takes none and Qt
    // drops the extras. Having the stage as receiver ends the connections when it is destroyed.
    const auto follow = [this](auto* source, auto signal) { connect(source, signal, this, &CameraStage::refresh); };
    follow(&feed, &CameraFeed::accessChanged);
    follow(&feed, &CameraFeed::failureChanged);
    follow(&feed, &CameraFeed::resolutionChanged);
    follow(&feed, &CameraFeed::rotationChanged);
    follow(&feed, &CameraFeed::adjustmentChanged);
    follow(&settings, &CuelineSettings::cameraMirroredChanged);
    follow(&settings, &CuelineSettings::cameraGuidesChanged);
    follow(&settings, &CuelineSettings::cameraFramingChanged);
    follow(&settings, &CuelineSettings::cameraOffsetChanged);
    follow(&settings, &CuelineSettings::lensMarkerChanged);
    follow(&settings, &CuelineSettings::recordingModeChanged);
    follow(&settings, &CuelineSettings::phoneCameraIDChanged);
    follow(&recorder, &Recorder::isRecordingChanged);
    follow(&take, &TakeStatus::phaseChanged);
    follow(&session, &CuelineSession::downloadChanged);
    refresh();
}

// Built on demand rather than cached, so callers get the current settings and widget size. Until
// the feed knows its dimensions the sensor counts as 0 by 0, and FramePreviewLayout has to cope
// with that.
FramePreviewLayout CameraStage::layout() const {
    const auto sensor = feed_.dimensions().value_or(Size{0, 0});
    return FramePreviewLayout(sensor, settings_.cameraFraming(), settings_.cameraOffset(),
                              Size{double(width()), double(height())}, settings_.cameraMirrored());
}

bool CameraStage::canDrag() const {
    return CameraStageRules::canDrag(layout(), recorder_.isRecording(), feed_.access(), feed_.failure());
}

// Rounds the layout's window to whole pixels; the guides, overlay and badge share this rectangle,
// so they line up with one another.
QRect CameraStage::frameRect() const {
    const Rect& w = layout().window;
    return QRectF(w.minX(), w.minY(), w.width(), w.height()).toRect();
}

// May be called at any time and repeatedly, because it derives everything from current state. The
// picture layers and the message are mutually exclusive: exactly one side is made visible.
void CameraStage::refresh() {
    const FramePreviewLayout placed = layout();
    const auto unavailable = CameraStageRules::unavailable(feed_.access(), feed_.failure());
    const bool picture = !unavailable;
    layer_->setVisible(picture);
    outside_->setVisible(picture);
    unavailable_->setVisible(!picture);
    if (unavailable) {
        unavailable_->display(*unavailable);
        // Leaves 12 pixels on either side: a stage 300 wide gives a message 276 wide at x 12.
        // Below 24 the width stops at 0 instead of going negative. The size hint stands in when
        // the widget reports no height for that width.
        const int w = std::max(0, width() - 24);
        const int h = unavailable_->heightForWidth(w) > 0 ? unavailable_->heightForWidth(w)
                                                           : unavailable_->sizeHint().height();
        unavailable_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
    layer_->setGeometry(rect());
    outside_->setGeometry(rect());
    layer_->display(settings_.cameraMirrored(), feed_.backgroundLayer(), placed);
    outside_->display(placed, panFrom_.has_value());

    const QRect frame = frameRect();
    guides_->setGeometry(frame);
    guides_->display(picture && CameraPaneRules::guidesVisible(settings_.cameraGuides(), take_.phase()),
                     settings_.lensMarker());
    overlay_->setGeometry(frame);
    overlay_->setPhase(take_.phase());
    overlay_->setDownload(session_.download());
    overlay_->raise();
    badge_->setVisible(picture && CameraStageRules::showsRecordingBadge(recorder_.isRecording(),
                                                                       settings_.effectiveRecordingMode()));
    badge_->setGeometry(QRect(frame.topLeft(), badge_->sizeHint()));
    // Raised after the overlay, so the badge ends up on top of it.
    badge_->raise();
    setToolTip(QString::fromStdString(CameraStageRules::tooltip(canDrag())));
}

void CameraStage::resizeEvent(QResizeEvent*) { refresh(); }

void CameraStage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    pressedAt_ = event->position();
    dragStarted_ = false;
}

void CameraStage::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) return event->ignore();
    // Measured from the press, not from the previous move, so it is the whole distance dragged and
    // has to be paired with the offset saved when the pan began.
    const QPointF t = event->position() - *pressedAt_;
    if (!dragStarted_) {
        // Small jitters during a click must not shift the picture. A move of 3 across and 4 down
        // counts as 5. Once passed, the threshold is not tested again until the next press, so
        // dragging back towards the start still works.
        if (std::hypot(t.x(), t.y()) < CameraStageRules::dragStart) return;
        dragStarted_ = true;
    }
    // Asked on each move, so a recording that starts in mid-drag freezes the offset at once.
    if (!canDrag()) return;
    const bool starting = !panFrom_;
    if (starting) panFrom_ = settings_.cameraOffset();
    settings_.setCameraOffset(layout().offset(*panFrom_, Size{t.x(), t.y()}));
    // The layer outside the frame has to learn that a pan is under way even if this first step
    // left the offset as it was and the settings signalled nothing.
    if (starting) refresh();
}

void CameraStage::mouseReleaseEvent(QMouseEvent*) {
    pressedAt_.reset();
    dragStarted_ = false;
    if (panFrom_) {
        panFrom_.reset();
        refresh();
    }
}

void CameraStage::mouseDoubleClickEvent(QMouseEvent*) { settings_.setCameraOffset(FrameOffset::centred()); }

}  // namespace quillaro
