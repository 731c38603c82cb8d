#pragma once

#include <QWidget>

#include "quillaro/camera/PhoneStageViews.h"

namespace quillaro {

class CameraGuides;
class CuelineSession;
class CuelineSettings;
class RecordingBadge;
class TakeController;
class TakeOverlay;

// The stage while a paired phone is the camera: the phone side's placeholder always, its live
// preview while pictures arrive, over that the guides laid on exactly the picture once the
// phone's settings are known, the take's overlay at the centre, and the recording badge while the computer records the take.
class PhoneStage : public QWidget {
    Q_OBJECT
public:
    PhoneStage(CuelineSession& session, PhoneSide phone, CuelineSettings& settings, Recorder& recorder, TakeController& take,
               QWidget* parent = nullptr);

    QWidget* placeholder() const { return placeholder_; }
    QWidget* preview() const { return preview_; }
    CameraGuides* guides() const { return guides_; }
    TakeOverlay* overlay() const { return overlay_; }
    RecordingBadge* badge() const { return badge_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    CuelineSession& session_;
    PhoneSide phone_;
    CuelineSettings& settings_;
    Recorder& recorder_;
    TakeController& take_;
    QWidget* placeholder_ = nullptr;
    QWidget* preview_ = nullptr;
    CameraGuides* guides_;
    TakeOverlay* overlay_;
    RecordingBadge* badge_;
};

}  // namespace quillaro
