#pragma once

#include <QWidget>

#include <string>

#include "quillaro/core/RecordingMode.h"
#include "quillaro/display/TakePhase.h"

class QComboBox;

namespace quillaro {

class CuelineSettings;
class KitLabel;

// What the "Record" section of the sound pane shows: the menu is locked while a take is under
// way or a phone is the camera (a phone take always records picture and sound), and the line
// under it says what the chosen mode saves, or why the phone decides.
struct RecordingModeChoice {
    bool enabled = true;
    std::string explanation;

    static RecordingModeChoice of(RecordingMode stored, bool phoneChosen, bool isRecording);
    // A take locks the choice from its preparation until it stops.
    static bool locks(const TakePhase& phase);
    bool operator==(const RecordingModeChoice&) const = default;
};

// The "Record" section: the section title, a menu of the recording modes bound to the setting, and
// the explanation. The setting stores the choice; the view keeps nothing of its own.
class RecordingModePicker : public QWidget {
    Q_OBJECT
public:
    explicit RecordingModePicker(CuelineSettings& settings, QWidget* parent = nullptr);

    void setRecording(bool isRecording);
    QComboBox* menu() const { return menu_; }
    KitLabel* explanation() const { return explanation_; }

private:
    void follow();

    CuelineSettings& settings_;
    bool isRecording_ = false;
    QComboBox* menu_;
    KitLabel* explanation_;
};

}  // namespace quillaro
