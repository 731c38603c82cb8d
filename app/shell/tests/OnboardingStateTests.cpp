// The onboarding's state: the order of its signals, its two ends, and the installed flag read
// from a model folder of the test's own.

#include <gtest/gtest.h>

#include <QObject>

#include <fstream>
#include <string>
#include <vector>

#include "EnvironmentFixture.h"
#include "ScratchFolder.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/OnboardingState.h"

using namespace quillaro;
using Step = OnboardingState::Step;

namespace {

// Drives an onboarding state whose defaults lie in a scratch folder, and writes down its signals
// as text in the order they arrive. Each test first brings the state to its starting point, then
// calls listen() if it wants the signals, then compares the whole list, so a missing, extra or
// misplaced signal shows up. The installed flag is tested against real model folders, and the
// completion flag through the stored defaults.
struct StateFixture : ::testing::Test {
    // The order of these three members matters: the defaults are built from the folder and the
    // state from the defaults, and they are destroyed in reverse.
    test::ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    OnboardingState state{defaults};
    // Each signal as it comes, with what the state says at that moment.
    std::vector<std::string> heard;

    void listen() {
        QObject::connect(&state, &OnboardingState::stepChanged, [this](Step step) {
            // Asks the state for its direction while the step signal is being delivered, which
            // shows whether the direction was already updated by then.
            heard.push_back("step " + std::to_string(rawValue(step)) + (state.movedForward() ? " forward" : " back"));
        });
        QObject::connect(&state, &OnboardingState::movedForwardChanged,
                         [this](bool forward) { heard.push_back(forward ? "forward" : "back"); });
        QObject::connect(&state, &OnboardingState::installedChanged,
                         [this](bool installed) { heard.push_back(installed ? "installed" : "not installed"); });
        QObject::connect(&state, &OnboardingState::showsAllModelsChanged,
                         [this](bool all) { heard.push_back(all ? "all models" : "one model"); });
    }
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(StateFixture, TheDirectionIsSetBeforeTheStepAndTheEndsNotifyNobody) {
    EXPECT_EQ(state.step(), Step::welcome);
    EXPECT_TRUE(state.movedForward()) << "the first move slides forward";
    listen();
    // A move past the first step must leave the direction alone too, or the sheet would report a
    // backward move that never took place.
    state.goBack();
    EXPECT_EQ(state.step(), Step::welcome);
    EXPECT_TRUE(state.movedForward());
    EXPECT_EQ(heard, Heard{}) << "back on the first step";

    state.goForward();
    state.goBack();
    state.goForward();
    // The first move brings no direction signal because forward was already set. Each later turn
    // first reports the new direction and then the step.
    EXPECT_EQ(heard, (Heard{"step 1 forward", "back", "step 0 back", "forward", "step 1 forward"}));

    // Step 1 plus three moves is step 4, the last one.
    for (int i = 0; i < 3; ++i) state.goForward();
    EXPECT_EQ(state.step(), Step::ready);
    heard.clear();
    state.goForward();
    EXPECT_EQ(state.step(), Step::ready);
    EXPECT_EQ(heard, Heard{}) << "forward on the last step";
}

TEST_F(StateFixture, TheStepsAscendInTheirOrder) {
    std::vector<std::int64_t> raws;
    for (const Step step : allCases<Step>()) raws.push_back(rawValue(step));
    EXPECT_EQ(raws, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    // One past the last raw value and one below the first both give nothing.
    EXPECT_EQ(fromRawValue<Step>(5), std::nullopt);
    EXPECT_EQ(fromRawValue<Step>(-1), std::nullopt);
}

TEST_F(StateFixture, ListingAllModelsNotifiesOnlyAChange) {
    listen();
    // False is already the starting value, so this call must stay silent.
    state.setShowsAllModels(false);
    state.setShowsAllModels(true);
    state.setShowsAllModels(true);
    state.setShowsAllModels(false);
    EXPECT_EQ(heard, (Heard{"all models", "one model"}));
}

TEST_F(StateFixture, InstalledFollowsTheModelFolderAndNotifiesOnlyAChange) {
    test::ScratchFolder data;
    test::ScopedEnvironment environment;
    // Must come before the models folder is looked up, or the machine's own folder would be used.
    environment.set("XDG_DATA_HOME", data.path().string());
    const auto models = *ModelStore::modelsDirectory();
    listen();

    state.refreshInstalled(SpeechModel::lowLatency);
    EXPECT_FALSE(state.installed()) << "no model folder at all";

    // Part of the model's files: a matching folder far below its size.
    const auto partial = models / RecogniserConfig::of(SpeechModel::lowLatency).folderName;
    std::filesystem::create_directories(partial);
    std::ofstream(partial / "words.dict") << std::string(100'000, 'x');
    state.refreshInstalled(SpeechModel::lowLatency);
    EXPECT_FALSE(state.installed());
    EXPECT_EQ(heard, Heard{}) << "false twice tells nobody";

    // Clears the partial folder so that the install starts from nothing.
    std::filesystem::remove_all(partial);
    SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::lowLatency), models,
                                  SpeechModelInstaller::packagedSource());
    state.refreshInstalled(SpeechModel::lowLatency);
    EXPECT_TRUE(state.installed());
    state.refreshInstalled(SpeechModel::lowLatency);
    // There is one flag, and it describes the model asked about last, so asking for a different
    // model can turn it off without any change on disk.
    state.refreshInstalled(SpeechModel::balanced);
    EXPECT_FALSE(state.installed()) << "another model, not installed";
    // Five refreshes, two entries: only a changed answer is signalled.
    EXPECT_EQ(heard, (Heard{"installed", "not installed"}));
}

TEST_F(StateFixture, TheCompletionFlagIsOnlyTrueWhenStoredTrue) {
    EXPECT_FALSE(state.isCompleted()) << "unset";
    // A value of the wrong type counts as not completed.
    defaults.set(OnboardingState::completedKey, "yes");
    EXPECT_FALSE(state.isCompleted()) << "not a Boolean";
    state.markCompleted();
    // Reads the key by its literal name, so renaming the constant's value would fail here instead
    // of silently showing the onboarding again to those who had finished it.
    EXPECT_EQ(defaults.value("completedOnboarding"), Json(true));
    // A second state over the same defaults can know of the completion only through the store.
    OnboardingState next(defaults);
    EXPECT_TRUE(next.isCompleted()) << "the next launch reads it";
    EXPECT_EQ(next.step(), Step::welcome);
}
