/*
 * Puts the microphone and speech model sections on one form. The install states are read again
 * when the application shows the tab, but not on show events from the window system, and reach the
 * models section through the shared modelStates_.
 */
#include "quillaro/shell/SpeechSettingsTab.h"

#include <QShowEvent>

#include "quillaro/camera/MicrophoneSection.h"
#include "quillaro/camera/ModelsSection.h"

namespace quillaro {

SpeechSettingsTab::SpeechSettingsTab(CuelineSession& session, CuelineSettings& settings, QWidget* parent)
    : SettingsForm(parent),
      microphone_(new MicrophoneSection(session, settings)),
      models_(new ModelsSection(session, settings, modelStates_)) {
    addSection(microphone_);
    addSection(models_);
}

void SpeechSettingsTab::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // A model downloaded elsewhere since (onboarding, the sound pane) shows as installed.
    if (!event->spontaneous()) modelStates_.setStates(ModelsSection::installStates());
}

}  // namespace quillaro
