/*
 * Stacks the phone's placeholder, its live preview, the camera guides, the take overlay and the
 * recording badge in one black widget. Each connected signal and each resize leads to refresh,
 * which sets everything from the current state rather than from what changed, so the signals may
 * come in any order. The phone's camera and views may both be absent; the stage then shows only
 * its own parts.
 */
#include "quillaro/camera/PhoneStage.h"

#include "quillaro/camera/CameraGuides.h"
#include "quillaro/camera/CameraPaneRules.h"
#include "quillaro/camera/PhoneCameraSource.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/takes/RecordingBadge.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeOverlay.h"

namespace quillaro {

// The session, settings, recorder and take are held by reference, so they must outlive this
// widget.
PhoneStage::PhoneStage(CuelineSession& session, PhoneSide phone, CuelineSettings& settings, Recorder& recorder,
                       TakeController& take, QWidget* parent)
    : QWidget(parent), session_(session), phone_(phone), settings_(settings), recorder_(recorder), take_(take) {
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Siblings made later lie above earlier ones, so this order puts the preview over the
    // placeholder and the guides over both.
    if (phone_.views) {
        placeholder_ = phone_.views->placeholder(this);
        preview_ = phone_.views->preview(this);
    }
    guides_ = new CameraGuides([&settings](LensMarker marker) { settings.setLensMarker(marker); }, this);
    overlay_ = new TakeOverlay(true, this);
    badge_ = new RecordingBadge(this);
    // Clicks pass through the badge to whatever lies under it.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (phone_.camera) {
        connect(phone_.camera, &PhoneCameraSource::cameraChanged, this, &PhoneStage::refresh);
        connect(phone_.camera, &PhoneCameraSource::previewChanged, this, &PhoneStage::refresh);
    }
    connect(&settings, &CuelineSettings::cameraGuidesChanged, this, &PhoneStage::refresh);
    connect(&settings, &CuelineSettings::lensMarkerChanged, this, &PhoneStage::refresh);
    connect(&recorder, &Recorder::isRecordingChanged, this, &PhoneStage::refresh);
    connect(&take, &TakeStatus::phaseChanged, this, &PhoneStage::refresh);
    connect(&session, &CuelineSession::downloadChanged, this, &PhoneStage::refresh);
    refresh();
}

void PhoneStage::resizeEvent(QResizeEvent*) { refresh(); }

void PhoneStage::refresh() {
    if (placeholder_) placeholder_->setGeometry(rect());
    const bool showing = phone_.camera && phone_.camera->previewShowing();
    if (preview_) {
        preview_->setGeometry(rect());
        preview_->setVisible(showing);
    }
    // The conditional gives a temporary optional; binding it to a const reference keeps it alive
    // until the function ends.
    const auto& settings = phone_.camera ? phone_.camera->camera().settings() : std::nullopt;
    if (showing && settings) {
        const Size picture = CameraPaneRules::phonePicture(settings->resolution, phone_.camera->previewRotation());
        // The guides cover the picture, not the bars beside it. A 1920 × 1080 picture turned by 90
        // is 1080 × 1920, and in a 400 × 300 stage it fits as 168.75 × 300, starting at x =
        // 115.625.
        const Rect fit = CameraPaneRules::aspectFit(picture, Size{double(width()), double(height())});
        guides_->setGeometry(QRectF(fit.minX(), fit.minY(), fit.width(), fit.height()).toRect());
        guides_->display(CameraPaneRules::guidesVisible(settings_.cameraGuides(), take_.phase()),
                         settings_.lensMarker());
    } else {
        guides_->display(false, settings_.lensMarker());
    }
    overlay_->setGeometry(rect());
    overlay_->setPhase(take_.phase());
    overlay_->setDownload(session_.download());
    overlay_->raise();
    badge_->setVisible(recorder_.isRecording());
    badge_->setGeometry(QRect(QPoint(0, 0), badge_->sizeHint()));
    // Raised after the overlay, so the badge ends on top of it.
    badge_->raise();
}

}  // namespace quillaro
