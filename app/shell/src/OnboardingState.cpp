/*
 * Keeps the progress of the onboarding: the current step, the direction of the last move, whether
 * all models are listed and whether the model last asked about is installed. Listeners hear of a
 * change through signals, which are held back when a value stays the same. That the onboarding is
 * finished is kept in the user defaults instead, and has no signal.
 */
#include "quillaro/shell/OnboardingState.h"

#include <array>

#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/platform/Logger.h"
#include "quillaro/platform/UserDefaults.h"
#include "StoredFlag.h"

namespace quillaro {

namespace {

using Step = OnboardingState::Step;
// A step must be listed here to be reachable, as move() finds its target through this array. Its
// size is also the total in the step label.
constexpr std::array steps{Step::welcome, Step::model, Step::microphone, Step::assistants, Step::ready};

}  // namespace

std::int64_t rawValue(OnboardingState::Step step) { return static_cast<std::int64_t>(step); }

template <>
std::optional<OnboardingState::Step> fromRawValue<OnboardingState::Step>(std::int64_t raw) {
    for (const Step step : steps) {
        if (rawValue(step) == raw) return step;
    }
    return std::nullopt;
}

template <>
std::span<const OnboardingState::Step> allCases<OnboardingState::Step>() {
    return steps;
}

OnboardingState::OnboardingState(UserDefaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {}

void OnboardingState::setShowsAllModels(bool shows) {
    if (shows == showsAllModels_) return;
    showsAllModels_ = shows;
    emit showsAllModelsChanged(shows);
}

void OnboardingState::goForward() { move(1); }

void OnboardingState::goBack() { move(-1); }

// Steps are neighbours by raw value. Before the first or after the last there is none, and the
// call ends without a signal.
void OnboardingState::move(int by) {
    const std::optional<Step> next = fromRawValue<Step>(rawValue(step_) + by);
    if (!next) return;
    const bool forward = by > 0;
    if (forward != movedForward_) {
        movedForward_ = forward;
        // The direction is updated ahead of stepChanged because OnboardingView reads it there to
        // choose its transition.
        emit movedForwardChanged(forward);
    }
    step_ = *next;
    emit stepChanged(step_);
}

void OnboardingState::refreshInstalled(SpeechModel model) {
    const bool installed = ModelInventory::state(model).isInstalled();
    // Going from one installed model to another therefore emits nothing.
    if (installed == installed_) return;
    installed_ = installed;
    emit installedChanged(installed);
}

bool OnboardingState::isCompleted() const { return storedFlag(defaults_, completedKey, false); }

void OnboardingState::markCompleted() {
    try {
        defaults_.set(completedKey, true);
    } catch (const std::exception& error) {
        // A failed write is logged and goes no further, so the caller can still close the
        // onboarding.
        Logger("onboarding").error("Could not store that the onboarding is finished: ", error.what());
    }
}

}  // namespace quillaro
