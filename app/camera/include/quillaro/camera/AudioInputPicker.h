#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/SelectableDevice.h"

class QComboBox;

namespace quillaro {

class CuelineSession;
class CuelineSettings;
class KitLabel;
class RefreshButton;

// One entry of the microphone menu: its text and the device UID it chooses (none: the default).
struct InputEntry {
    QString text;
    std::optional<std::string> uid;
    bool operator==(const InputEntry&) const = default;
};

// The microphone menu: "System default", then the session's inputs in its order.
std::vector<InputEntry> inputEntries(const std::vector<AudioInput>& inputs);

// Reads the inputs again; a remembered microphone that is gone is forgotten; the session then
// listens on the choice as it stands.
void refreshInputs(CuelineSession& session, CuelineSettings& settings);

// The microphone picker: the menu of inputs with a button that looks for microphones again, and
// a line under it while there are none. A choice is stored in the settings first, then handed to
// the session.
class AudioInputPicker : public QWidget {
    Q_OBJECT
public:
    // With `showsLabel`, the menu has the label "Microphone"; without, it fills the width.
    AudioInputPicker(CuelineSession& session, CuelineSettings& settings, bool showsLabel, QWidget* parent = nullptr);

    QComboBox* menu() const { return menu_; }
    RefreshButton* refreshButton() const { return refresh_; }
    KitLabel* emptyLine() const { return empty_; }
    const std::vector<InputEntry>& entries() const { return entries_; }

private:
    void rebuild();
    void showSelection();
    void choose(int index);

    QPointer<CuelineSession> session_;
    QPointer<CuelineSettings> settings_;
    QComboBox* menu_;
    RefreshButton* refresh_;
    KitLabel* empty_;
    std::vector<InputEntry> entries_;
};

}  // namespace quillaro
