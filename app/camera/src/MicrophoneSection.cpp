/*
 * Builds the form section for the microphone: a status row, an input picker and a note shown only
 * while the session runs. The note follows the session's phase through showPhase. Each time the
 * application shows the section, it has the session refresh its microphone access and then
 * refreshes the inputs.
 */
#include "quillaro/camera/MicrophoneSection.h"

#include <QShowEvent>

#include "quillaro/camera/AudioInputPicker.h"
#include "quillaro/camera/CameraTexts.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"

namespace quillaro {

MicrophoneSection::MicrophoneSection(CuelineSession& session, CuelineSettings& settings, SoundSettings soundSettings,
                                     QWidget* parent)
    : FormSection(CameraTexts::microphone, parent),
      session_(&session),
      settings_(&settings),
      status_(new MicrophoneStatusRow(session, std::nullopt, std::move(soundSettings))),
      picker_(new AudioInputPicker(session, settings, true)),
      note_(new KitLabel(CameraTexts::runningNote, KitFonts::system(KitFonts::captionSize), AppPalette::secondary,
                         KitLabel::Lines::wrap)) {
    addRow(status_);
    addRow(picker_);
    addRow(note_);
    connect(&session, &CuelineSession::phaseChanged, this, &MicrophoneSection::showPhase);
    // The signal reports only later changes, so the phase at construction is applied by hand.
    showPhase();
}

void MicrophoneSection::showEvent(QShowEvent* event) {
    FormSection::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // those skip the refresh.
    if (event->spontaneous() || !session_ || !settings_) return;
    session_->refreshMicrophoneAccess();
    refreshInputs(*session_, *settings_);
}

void MicrophoneSection::showPhase() {
    if (session_) note_->setVisible(std::holds_alternative<session_phase::Running>(session_->phase()));
}

}  // namespace quillaro
