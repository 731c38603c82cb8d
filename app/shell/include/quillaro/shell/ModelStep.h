#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "quillaro/engine/SpeechModel.h"
#include "quillaro/shell/OnboardingRules.h"

class QProgressBar;

namespace quillaro {

class CuelineSession;
class CuelineSettings;
class InkLinkButton;
class KitLabel;
class ModelChoice;
class OnboardingState;
class StepHeader;
class SymbolView;

// The speech-model step: why the model is on this computer, the low-latency model (the others
// on request), and one status line: the installation's progress, that the model is ready, the
// last failure, or too little room. It starts no work: the sheet installs and refreshes.
class ModelStep : public QWidget {
    Q_OBJECT
public:
    // Whether the disk has room for a model; the disk holding the model folder unless replaced.
    using RoomCheck = std::function<bool(SpeechModel)>;

    ModelStep(CuelineSession& session, CuelineSettings& settings, OnboardingState& state, RoomCheck hasRoom = {},
              QWidget* parent = nullptr);

    ModelChoice* choice(SpeechModel model) const;
    InkLinkButton* toggle() const { return toggle_; }
    const ModelStatusLine& status() const { return status_; }
    QProgressBar* progress() const { return progress_; }
    KitLabel* statusText() const { return statusText_; }
    SymbolView* statusSymbol() const { return statusSymbol_; }

private:
    void refresh();

    QPointer<CuelineSession> session_;
    QPointer<CuelineSettings> settings_;
    QPointer<OnboardingState> state_;
    RoomCheck hasRoom_;
    std::vector<ModelChoice*> choices_;
    InkLinkButton* toggle_;
    QWidget* statusRow_;
    QProgressBar* progress_;
    SymbolView* statusSymbol_;
    KitLabel* statusText_;
    ModelStatusLine status_;
};

}  // namespace quillaro
