#pragma once

#include <QObject>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

class UserDefaults;
enum class SpeechModel;

// Where the first-run onboarding stands: the step shown, which way the last move went, whether
// the chosen speech model is installed and whether every model is listed. Only the completion
// flag, kept in the defaults under "completedOnboarding", outlives the process. Main thread only;
// each property notifies only a real change.
class OnboardingState : public QObject {
    Q_OBJECT

public:
    enum class Step { welcome, model, microphone, assistants, ready };

    static constexpr std::string_view completedKey = "completedOnboarding";

    explicit OnboardingState(UserDefaults& defaults, QObject* parent = nullptr);

    Step step() const { return step_; }
    bool movedForward() const { return movedForward_; }
    bool installed() const { return installed_; }
    bool showsAllModels() const { return showsAllModels_; }
    void setShowsAllModels(bool shows);
    UserDefaults& defaults() const { return defaults_; }

    // The direction is set before the step, so whoever reacts to the step already sees it.
    void goForward();
    void goBack();
    // Whether the model's files are complete in the recogniser's model folder.
    void refreshInstalled(SpeechModel model);

    // An unset or unreadable flag reads as not completed.
    bool isCompleted() const;
    void markCompleted();

signals:
    void stepChanged(quillaro::OnboardingState::Step step);
    void movedForwardChanged(bool movedForward);
    void installedChanged(bool installed);
    void showsAllModelsChanged(bool showsAllModels);

private:
    void move(int by);

    UserDefaults& defaults_;
    Step step_ = Step::welcome;
    bool movedForward_ = true;
    bool installed_ = false;
    bool showsAllModels_ = false;
};

std::int64_t rawValue(OnboardingState::Step step);
template <>
std::optional<OnboardingState::Step> fromRawValue<OnboardingState::Step>(std::int64_t raw);
template <>
std::span<const OnboardingState::Step> allCases<OnboardingState::Step>();

}  // namespace quillaro
