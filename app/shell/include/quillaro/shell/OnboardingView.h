#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "quillaro/camera/MicrophoneStatusRow.h"
#include "quillaro/shell/ModelStep.h"
#include "quillaro/shell/OnboardingState.h"
#include "quillaro/shell/StepStage.h"

namespace quillaro {

class Analytics;
class CuelineSession;
class CuelineSettings;
class MCPStore;
class SheetButton;
class StepDots;
class Timeline;

// The onboarding sheet's content: the step area, a rule, and the footer with Back, the step
// indicator and the primary button whose title and work follow the step. It keeps no state of
// its own: the step and its flags are the onboarding state's, moved one step at a time.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 640;
    static constexpr int minimumHeight = 560;
    static constexpr int slotWidth = 180;

    struct Inputs {
        CuelineSession* session = nullptr;
        CuelineSettings* settings = nullptr;
        OnboardingState* state = nullptr;
        Analytics* analytics = nullptr;
        MCPStore* mcp = nullptr;
        std::shared_ptr<Timeline> timeline;
        // Closes the sheet: the presenter's flag set back.
        std::function<void()> close;
        // Each time the ready step is reached.
        std::function<void()> onReady;
        SoundSettings soundSettings = SoundSettings::system();
        ModelStep::RoomCheck hasRoom;
    };

    explicit OnboardingView(Inputs inputs, QWidget* parent = nullptr);

    // The primary button's work on the step of the press.
    void advance();
    // Back, animated.
    void back();
    QString primaryTitle() const;
    StepStage::Transition stepTransition() const;

    SheetButton* primary() const { return primary_; }
    SheetButton* backButton() const { return back_; }
    StepDots* dots() const { return dots_; }
    StepStage* stage() const { return stage_; }
    QWidget* backSlot() const { return backSlot_; }
    QWidget* primarySlot() const { return primarySlot_; }
    // The height the view needs for its current step.
    int neededHeight() const;

signals:
    void neededHeightChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeStep(OnboardingState::Step step);
    void showStep(OnboardingState::Step step);
    void refreshFooter();
    void goForwardAnimated();
    QCoro::Task<> requestMicrophone(OnboardingState::Step pressedOn);
    QCoro::Task<> install(OnboardingState::Step pressedOn);

    Inputs inputs_;
    QPointer<CuelineSession> session_;
    QPointer<CuelineSettings> settings_;
    QPointer<OnboardingState> state_;
    StepStage* stage_;
    QLayout* footer_;
    QWidget* backSlot_;
    QWidget* primarySlot_;
    SheetButton* back_;
    SheetButton* primary_;
    StepDots* dots_;
};

}  // namespace quillaro
