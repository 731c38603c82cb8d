#pragma once

#include <QPointer>

#include "quillaro/camera/MicrophoneStatusRow.h"
#include "quillaro/kit/FormSection.h"

namespace quillaro {

class AudioInputPicker;
class CuelineSession;
class CuelineSettings;
class KitLabel;

// The Speech tab's "Microphone" section: the status, the labelled picker and, while following
// runs, a note that switching keeps the place. Each time it is shown it reads the microphone's
// authorisation and the inputs again.
class MicrophoneSection : public FormSection {
    Q_OBJECT
public:
    MicrophoneSection(CuelineSession& session, CuelineSettings& settings,
                      SoundSettings soundSettings = SoundSettings::system(), QWidget* parent = nullptr);

    MicrophoneStatusRow* status() const { return status_; }
    AudioInputPicker* picker() const { return picker_; }
    KitLabel* note() const { return note_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPhase();

    QPointer<CuelineSession> session_;
    QPointer<CuelineSettings> settings_;
    MicrophoneStatusRow* status_;
    AudioInputPicker* picker_;
    KitLabel* note_;
};

}  // namespace quillaro
