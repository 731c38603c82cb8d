// Installing and choosing the speech model in the session, on fake recognisers.

#include <gtest/gtest.h>

#include "SessionTestSupport.h"

namespace quillaro {
namespace {

using test::Emissions;
using test::SessionFixture;
using namespace session_phase;

// Eight words, so a transcript of the opening ones has a place to match; with nothing heard yet
// the cursor is -1.
const std::string text = "Good evening and welcome to the show tonight";

TEST_F(SessionFixture, InstallingTheLoadedModelAnswersAtOnceAndCallsQueueUp) {
    auto& s = make(text);
    // Phases as they pass: the installation may finish its first step on its own thread before
    // the test looks.
    std::vector<CuelineSession::Phase> entered;
    // Connected before the first install, because that call already changes the phase before it
    // returns. The list is therefore filled although nothing has been awaited yet.
    QObject::connect(&s, &CuelineSession::phaseChanged, [&] { entered.push_back(s.phase()); });
    auto first = s.install(SpeechModel::balanced);
    auto second = s.install(SpeechModel::balanced);
    ASSERT_FALSE(entered.empty());
    EXPECT_TRUE(std::holds_alternative<Loading>(entered.front()));
    // Awaited in reverse order on purpose: the second call can only finish once the first is
    // through, so it must not depend on someone awaiting the first. It then finds the model
    // loaded, which keeps the load count at 1.
    EXPECT_TRUE(run(std::move(second))) << "the second waits for the first";
    EXPECT_TRUE(run(std::move(first)));
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1);
    EXPECT_TRUE(isReady());

    // Counted from here on, so the phases of the two earlier calls don't matter. With the engine
    // in place the third call succeeds without passing through Loading again.
    Emissions phases(s, &CuelineSession::phaseChanged);
    EXPECT_TRUE(run(s.install(SpeechModel::balanced)));
    EXPECT_EQ(phases.count, 0);
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1);
}

TEST_F(SessionFixture, AnotherModelIsInstalledAndReleasedLeavingTheEngineAlone) {
    auto& s = make(text);
    // Loads the engine of the chosen model, balanced, which the installation of another model must
    // not replace.
    run(s.prepare());
    std::vector<CuelineSession::Phase> phases;
    QObject::connect(&s, &CuelineSession::phaseChanged, [&] { phases.push_back(s.phase()); });
    EXPECT_TRUE(run(s.install(SpeechModel::accurate)));
    EXPECT_EQ(phases, (std::vector<CuelineSession::Phase>{Loading{}, Ready{}}));
    EXPECT_EQ(speech.loads(SpeechModel::accurate), 1);
    EXPECT_EQ(speech.unloads(SpeechModel::accurate), 1) << "its files stay, its engine goes";
    run(s.start());
    EXPECT_TRUE(isRunning()) << "the chosen model's engine is still loaded";
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1);
}

TEST_F(SessionFixture, AModelChangedWhileLoadingLeavesNoEngineForTheNextPrepare) {
    auto& s = make(text);
    speech.holdLoads();
    auto installing = s.install(SpeechModel::balanced);
    // The installation is still suspended on the held load. The phase drops to Idle at once,
    // without waiting for that load to end.
    s.setModel(SpeechModel::lowLatency);
    EXPECT_TRUE(std::holds_alternative<Idle>(s.phase()));
    speech.releaseLoads();
    // The installation still reports success, but its engine belongs to a model no longer chosen
    // and is unloaded. Ready here doesn't mean that an engine is held, so the prepare below has to
    // load lowLatency.
    EXPECT_TRUE(run(std::move(installing)));
    EXPECT_TRUE(isReady());
    EXPECT_EQ(speech.unloads(SpeechModel::balanced), 1);

    run(s.prepare());
    EXPECT_EQ(speech.loads(SpeechModel::lowLatency), 1) << "there was no engine for the new model";

    // Choosing the current model again emits nothing and drops nothing: the start below runs on
    // the engine from the prepare, and the load count stays at 1.
    Emissions models(s, &CuelineSession::modelChanged);
    s.setModel(SpeechModel::lowLatency);
    EXPECT_EQ(models.count, 0);
    run(s.start());
    EXPECT_TRUE(isRunning()) << "setting the same model kept the engine";
    EXPECT_EQ(speech.loads(SpeechModel::lowLatency), 1);
}

TEST_F(SessionFixture, AFailedLoadSaysWhyAndTheNextPrepareTriesAgain) {
    auto& s = make(text);
    speech.failNextLoad(SpeechModel::balanced, "Not enough space for the speech model");
    EXPECT_FALSE(run(s.install(SpeechModel::balanced)));
    EXPECT_EQ(failure(), "Not enough space for the speech model");
    EXPECT_EQ(s.download(), std::nullopt);
    run(s.prepare());
    EXPECT_TRUE(isReady());
    // The failed attempt is counted too: one failure and one success make two.
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 2);
}

TEST_F(SessionFixture, ProgressShowsOnlyOnceTheFolderGrewByMoreThanTheThreshold) {
    auto& s = make(text);
    speech.holdLoads();
    // Set before the installation begins, as growth is measured from this size. A folder of
    // 6,000,000 bytes has grown by exactly 5,000,000 and shows nothing; one byte more shows
    // 5,000,001, the growth and not the folder's size.
    folderBytes = 1'000'000;
    auto installing = s.install(SpeechModel::lowLatency);
    const auto expected = approximateDownloadBytes(SpeechModel::lowLatency);
    struct Case {
        std::int64_t growth;
        std::optional<ModelDownloadProgress> shown;
    };
    for (const auto& c : {Case{5'000'000, std::nullopt},
                          Case{5'000'001, ModelDownloadProgress{5'000'001, expected}},
                          Case{9'000'000, ModelDownloadProgress{9'000'000, expected}}}) {
        // The clock may only move once the watcher has registered its wake-up; advancing earlier
        // would pass it by and the new size would not be read in this round.
        ASSERT_TRUE(test::waitUntil([&] { return timeline->pending() == 1; })) << "the watcher sleeps";
        folderBytes = 1'000'000 + c.growth;
        advance(0.6);
        ASSERT_TRUE(test::waitUntil([&] { return s.download() == c.shown; })) << c.growth << " bytes more";
    }
    speech.releaseLoads();
    EXPECT_TRUE(run(std::move(installing)));
    EXPECT_EQ(s.download(), std::nullopt);
    // Ten times the threshold, so a watcher still reading the folder would show progress again.
    folderBytes += 50'000'000;
    advance(0.6);
    EXPECT_EQ(timeline->pending(), 0u) << "the watcher ended with the installation";
    EXPECT_EQ(s.download(), std::nullopt);
}

TEST_F(SessionFixture, ChangingTheModelWhileFollowingStopsAndReleasesTheOldEngine) {
    auto& s = make(text);
    run(s.start());
    ASSERT_TRUE(isRunning());
    s.setModel(SpeechModel::accurate);
    EXPECT_TRUE(std::holds_alternative<Idle>(s.phase()));
    EXPECT_FALSE(tap.isRunning()) << "no sound goes to the dropped engine";
    // The engine is released in the background, so this has to wait, while the phase and the tap
    // change within setModel itself.
    ASSERT_TRUE(test::waitUntil([&] { return speech.unloads(SpeechModel::balanced) == 1; }));
    EXPECT_EQ(speech.stops(SpeechModel::balanced), 1);
    // A late transcript from the dropped engine. It would move the cursor to 1 if it were
    // accepted; handling the pending events first makes sure that it had its chance to arrive.
    speech.say("good evening");
    QCoreApplication::processEvents();
    EXPECT_EQ(s.cursor(), -1);

    run(s.start());
    EXPECT_TRUE(isRunning());
    EXPECT_EQ(speech.loads(SpeechModel::accurate), 1);
}

TEST_F(SessionFixture, AnInstallationWhileFollowingLeavesThePhaseRunning) {
    auto& s = make(text);
    run(s.start());
    std::vector<CuelineSession::Phase> phases;
    QObject::connect(&s, &CuelineSession::phaseChanged, [&] { phases.push_back(s.phase()); });
    EXPECT_TRUE(run(s.install(SpeechModel::accurate)));
    EXPECT_TRUE(isRunning());
    // A failure during following is returned to the caller but kept out of the phase. The session
    // holds it until stop, where it appears in place of Ready.
    speech.failNextLoad(SpeechModel::lowLatency, "The speech model could not be installed");
    EXPECT_FALSE(run(s.install(SpeechModel::lowLatency)));
    EXPECT_TRUE(isRunning());
    EXPECT_TRUE(phases.empty());
    s.stop();
    EXPECT_EQ(failure(), "The speech model could not be installed") << "shown once following ended";
    // The failure concerned another model, so following can start again from the failed phase, and
    // the next stop finds nothing left to show.
    run(s.start());
    EXPECT_TRUE(isRunning());
    s.stop();
    EXPECT_TRUE(isReady()) << "a failure is shown once";
}

}  // namespace
}  // namespace quillaro
