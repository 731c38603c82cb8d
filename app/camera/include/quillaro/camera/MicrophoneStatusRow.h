#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/kit/IconTable.h"

class QPushButton;

namespace quillaro {

class CuelineSession;
class KitLabel;
class SymbolView;

// What the status row shows for a microphone authorisation.
struct MicrophoneStatus {
    enum class Tint { secondary, green, orange };
    Symbol symbol;
    Tint tint;
    QString text;  // the granted text while authorised, when there is one; else the summary
    QString help;  // the summary
    // The remedy's button; none without a remedy, or when the desktop has no sound settings.
    std::optional<QString> button;
    bool showsHint;  // the line that tells what to check, only when denied

    static MicrophoneStatus of(MicrophoneAccess access, const std::optional<QString>& grantedText,
                               bool canOpenSettings);
};

// Where the remedy of a refused microphone is carried out: the desktop's sound settings.
struct SoundSettings {
    std::function<bool()> canOpen;
    std::function<void()> open;
    static SoundSettings system();
};

// One line telling whether Quillaro may use the microphone, with the button that does something
// about it where the user can, and what to check when the sound server refused.
class MicrophoneStatusRow : public QWidget {
    Q_OBJECT
public:
    MicrophoneStatusRow(CuelineSession& session, std::optional<QString> grantedText,
                        SoundSettings soundSettings = SoundSettings::system(), QWidget* parent = nullptr);

    SymbolView* symbol() const { return symbol_; }
    KitLabel* text() const { return text_; }
    QPushButton* button() const { return button_; }
    KitLabel* hint() const { return hint_; }

private:
    void refresh();
    void carryOut();

    QPointer<CuelineSession> session_;
    std::optional<QString> grantedText_;
    SoundSettings soundSettings_;
    SymbolView* symbol_;
    KitLabel* text_;
    QPushButton* button_;
    KitLabel* hint_;
};

}  // namespace quillaro
