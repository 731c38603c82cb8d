#pragma once

#include "quillaro/camera/ModelStateTable.h"
#include "quillaro/kit/SettingsForm.h"

namespace quillaro {

class CuelineSession;
class CuelineSettings;
class MicrophoneSection;
class ModelsSection;

// The Speech tab: the microphone section and the speech model section of the sound panes, over
// a table of the models' install states that is read again each time the tab is shown.
class SpeechSettingsTab : public SettingsForm {
    Q_OBJECT
public:
    SpeechSettingsTab(CuelineSession& session, CuelineSettings& settings, QWidget* parent = nullptr);

    const ModelStateTable& modelStates() const { return modelStates_; }
    MicrophoneSection* microphone() const { return microphone_; }
    ModelsSection* models() const { return models_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ModelStateTable modelStates_;
    MicrophoneSection* microphone_;
    ModelsSection* models_;
};

}  // namespace quillaro
