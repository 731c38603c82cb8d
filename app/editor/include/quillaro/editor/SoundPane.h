#pragma once

#include <QWidget>

#include <functional>

#include "quillaro/takes/RecordingControls.h"

class QScrollArea;

namespace quillaro {

class ClapToggle;
class CuelineSession;
class CuelineSettings;
class MicrophonePaneSection;
class PaneHeader;
class PaneHeaderButton;
class Recorder;
class RecordingModePicker;
class TakeController;

// The sound side pane: under its header, what a take records, the microphone, clap-to-record and
// the recording controls, in a column that scrolls when it is taller than the pane. It keeps
// nothing of its own: it locks the mode picker while a take is under way (from its preparation
// until it stops or fails); the other sections follow their own rules. With `onClose` the header
// has a button that calls it (the editor's turns the pane off).
class SoundPane : public QWidget {
    Q_OBJECT
public:
    SoundPane(CuelineSession& session, CuelineSettings& settings, Recorder& recorder, TakeController& take,
              std::function<void()> onClose, RecordingControls::Services services, QWidget* parent = nullptr);

    PaneHeader* header() const { return header_; }
    // Present only with onClose.
    PaneHeaderButton* closeButton() const { return close_; }
    QScrollArea* scrollArea() const { return scroll_; }
    RecordingModePicker* modePicker() const { return picker_; }
    MicrophonePaneSection* microphone() const { return microphone_; }
    ClapToggle* clapToggle() const { return clap_; }
    RecordingControls* recordingControls() const { return controls_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    TakeController& take_;
    PaneHeader* header_;
    PaneHeaderButton* close_ = nullptr;
    QScrollArea* scroll_;
    RecordingModePicker* picker_;
    MicrophonePaneSection* microphone_;
    ClapToggle* clap_;
    RecordingControls* controls_;
};

}  // namespace quillaro
