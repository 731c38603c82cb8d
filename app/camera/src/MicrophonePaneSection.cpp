/*
 * The microphone part of the pane: status, input picker and a live level meter. The meter is
 * created the first time the section is shown, runs while it is shown and feeds the bar through a
 * signal. When the input device changes, the bar is dimmed and the caption replaced until a
 * settling time has passed. The counter settle_ tells the latest change from earlier ones.
 */
#include "quillaro/camera/MicrophonePaneSection.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "quillaro/camera/AudioInputPicker.h"
#include "quillaro/camera/CameraTexts.h"
#include "quillaro/camera/LevelMeterBar.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/LevelMeter.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/PaneSectionTitle.h"

namespace quillaro {

MicrophonePaneSection::MicrophonePaneSection(CuelineSession& session, CuelineSettings& settings,
                                             std::shared_ptr<Timeline> timeline, SoundSettings soundSettings,
                                             QWidget* parent)
    : QWidget(parent),
      session_(&session),
      timeline_(timeline ? std::move(timeline) : Timeline::system()),
      status_(new MicrophoneStatusRow(session, QString(CameraTexts::canHearYou), std::move(soundSettings))),
      picker_(new AudioInputPicker(session, settings, false)),
      bar_(new LevelMeterBar),
      caption_(new KitLabel(CameraTexts::levelCaption, KitFonts::system(KitFonts::captionSize), AppPalette::faint,
                            KitLabel::Lines::wrap)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new PaneSectionTitle(CameraTexts::microphone));
    column->addWidget(status_);
    column->addWidget(new PaneRow(CameraTexts::input, PaneRow::Layout::stacked, picker_));
    column->addWidget(new PaneRow(CameraTexts::level, PaneRow::Layout::stacked, bar_));
    column->addWidget(caption_);
    connect(&session, &CuelineSession::microphoneChanged, this, [this] {
        // A change while hidden can be ignored, because showing the section starts the meter
        // anyway.
        if (isVisible()) startMeter();
    });
    connect(&settings, &CuelineSettings::inputDeviceUIDChanged, this, &MicrophonePaneSection::inputChanged);
}

MicrophonePaneSection::~MicrophonePaneSection() = default;

void MicrophonePaneSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when the window is restored from
    // minimised. They are left out here and in hideEvent(), so the meter follows the program's own
    // showing and hiding.
    if (!event->spontaneous()) startMeter();
}

void MicrophonePaneSection::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    if (meter_) meter_->stop();
    cancelSettle();
}

// May be called again on a running meter: the object and its connection are made once, while
// start() is repeated after a hide or a change in the microphone's state.
void MicrophonePaneSection::startMeter() {
    if (!session_) return;
    if (!meter_) {
        // The meter follows the session's own reading of the microphone's authorisation.
        meter_ = std::make_unique<LevelMeter>(session_->tap(), [session = session_] {
            return session ? session->microphone() : MicrophoneAccess::notDetermined;
        });
        connect(meter_.get(), &LevelMeter::levelChanged, bar_, &LevelMeterBar::setLevel);
    }
    meter_->start();
}

void MicrophonePaneSection::inputChanged() {
    // Must come before settle_ is captured below, so the new timer carries the new number. With
    // two quick changes the first timer holds 1, finds 2 and does nothing, and the bar stays
    // dimmed until the second has run its full time.
    cancelSettle();
    setSwitching(true);
    timeline_->after(settleTime, [self = QPointer<MicrophonePaneSection>(this), number = settle_] {
        if (self && number == self->settle_) self->setSwitching(false);
    });
}

void MicrophonePaneSection::cancelSettle() {
    ++settle_;
}

void MicrophonePaneSection::setSwitching(bool switching) {
    switching_ = switching;
    bar_->setDimmed(switching);
    caption_->setText(switching ? CameraTexts::switchingCaption : CameraTexts::levelCaption);
}

}  // namespace quillaro
