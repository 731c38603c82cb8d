#pragma once

#include <QPointer>
#include <QWidget>

#include "quillaro/camera/MicrophoneStatusRow.h"

namespace quillaro {

class CuelineSession;
class InkLinkButton;
class KitLabel;
class SymbolView;

// The microphone step: why Quillaro listens, a card with the microphone's state, and while the
// sound server refuses, the way to the desktop's sound settings. Each showing reads the state
// again; the step never asks for access itself (the sheet's button does).
class MicrophoneStep : public QWidget {
    Q_OBJECT
public:
    MicrophoneStep(CuelineSession& session, SoundSettings soundSettings = SoundSettings::system(),
                   QWidget* parent = nullptr);

    SymbolView* symbol() const { return symbol_; }
    KitLabel* title() const { return title_; }
    KitLabel* detail() const { return detail_; }
    InkLinkButton* settingsButton() const { return button_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QPointer<CuelineSession> session_;
    SoundSettings soundSettings_;
    SymbolView* symbol_;
    KitLabel* title_;
    KitLabel* detail_;
    InkLinkButton* button_;
};

}  // namespace quillaro
