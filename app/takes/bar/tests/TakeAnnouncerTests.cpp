// What the take bar announces, on the real take controller, recorder and settings file, with the
// recordings in real folders and the lifetimes on a hand-moved timeline.

#include <gtest/gtest.h>

#include "TakeFileFixtures.h"
#include "TakeTestSupport.h"
#include "quillaro/core/Celebration.h"
#include "quillaro/takes/TakeAnnouncer.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

struct Announcing : ::testing::Test, test::TakeRig {
    std::vector<TelemetryEvent> sent;
    std::unique_ptr<TakeAnnouncer> announcer;

    void SetUp() override {
        make("Good evening and welcome.");
        announcer = std::make_unique<TakeAnnouncer>(TakeAnnouncer::Inputs{
            controller.get(), &recorder, &settings, hands.timeline, [this](const TelemetryEvent& e) { sent.push_back(e); }});
    }
    // One real sound take, from Record to its saved file.
    fs::path takeOne() {
        startRunning();
        recordFor(0.3);
        wait(controller->stop());
        EXPECT_TRUE(is<take_phase::Idle>()) << describe();
        EXPECT_TRUE(controller->lastSaved());
        return controller->lastSaved().value_or(fs::path());
    }
    // Whether this installation's settings file still holds the first-take claim.
    bool claimSpent() {
        settings.flush();
        UserDefaults again{folder / "config", "com.tovanely.Quillaro"};
        CuelineSettings reread{again};
        return !reread.claim(Celebration::firstTake);
    }
    void failRecorder() { recorder.start(folder / "Takes", std::nullopt, hands.clock->wallNow()); }
};

TEST_F(Announcing, AFailedTakeARecorderFailureOrNoSavedFileClaimsNothing) {
    // Running to idle without a saved file.
    announcer->takeEnded(take_phase::Running{}, take_phase::Idle{});
    // A take that fails.
    controller->setPhase(take_phase::Running{});
    controller->setPhase(take_phase::Failed{"The camera stopped."});
    controller->setPhase(take_phase::Idle{});
    EXPECT_FALSE(announcer->saved());
    EXPECT_FALSE(announcer->firstTake());
    EXPECT_TRUE(settings.celebrations().stored.empty());

    // A saved take that ends while the recorder reports a failure.
    takeOne();
    const auto saved = announcer->saved();
    const auto first = announcer->firstTake();
    ASSERT_TRUE(saved || first);
    UserDefaults fresh{folder / "config2", "com.tovanely.Quillaro"};
    CuelineSettings other{fresh};
    TakeAnnouncer second({controller.get(), &recorder, &other, hands.timeline, {}});
    failRecorder();
    ASSERT_TRUE(recorder.failure());
    second.takeEnded(take_phase::Running{}, take_phase::Idle{});
    EXPECT_FALSE(second.saved());
    EXPECT_FALSE(second.firstTake());
    EXPECT_TRUE(other.celebrations().stored.empty());
}

TEST_F(Announcing, TheFirstTakeAloneInItsFolderGetsTheCardAndBurstAndNoNoticeAfter) {
    const fs::path take = takeOne();
    EXPECT_EQ(announcer->firstTake(), take);
    EXPECT_EQ(announcer->burstAt(), hands.timeline->uptime());
    EXPECT_FALSE(announcer->saved());
    EXPECT_TRUE(claimSpent());

    hands.advance(8.9);
    EXPECT_TRUE(announcer->firstTake());
    hands.advance(0.2);
    EXPECT_FALSE(announcer->firstTake());
    EXPECT_FALSE(announcer->saved());
    EXPECT_TRUE(announcer->burstAt());

    // The next take gets the notice, for 5 s; never a card again.
    const fs::path next = takeOne();
    EXPECT_EQ(announcer->saved(), next);
    EXPECT_FALSE(announcer->firstTake());
    hands.advance(4.9);
    EXPECT_TRUE(announcer->saved());
    hands.advance(0.2);
    EXPECT_FALSE(announcer->saved());
}

TEST_F(Announcing, DismissingTheCardEndsItAndTheBurstGoesOnItsOwn) {
    takeOne();
    ASSERT_TRUE(announcer->firstTake());
    const auto burst = announcer->burstAt();
    announcer->dismissFirstTake();
    EXPECT_FALSE(announcer->firstTake());
    EXPECT_EQ(announcer->burstAt(), burst);
    // Its lifetime, still scheduled, clears nothing new.
    hands.advance(10);
    EXPECT_FALSE(announcer->saved());
}

TEST_F(Announcing, AFirstTakeBesideOtherMoviesGetsTheNoticeAndSpendsTheClaim) {
    // A sound take beside one movie is still the only movie but one: two make it no first.
    test::writeBytes(folder / "Takes" / "Older take.mov");
    test::writeBytes(folder / "Takes" / "Older take cut-out.mov");
    const fs::path take = takeOne();
    EXPECT_EQ(announcer->saved(), take);
    EXPECT_FALSE(announcer->firstTake());
    EXPECT_TRUE(claimSpent());
    // Alone again later, it is still no first take.
    fs::remove(folder / "Takes" / "Older take.mov");
    fs::remove(folder / "Takes" / "Older take cut-out.mov");
    announcer->announce(take);
    EXPECT_FALSE(announcer->firstTake());
    EXPECT_EQ(announcer->saved(), take);
}

TEST_F(Announcing, ReadingFinishedIsTimedFromLeavingRestAndNeedsIt) {
    // Made while live: no start known, nothing sent.
    announcer->follow(true, false);
    announcer->follow(true, true);
    EXPECT_TRUE(sent.empty());
    announcer->follow(false, false);
    EXPECT_FALSE(announcer->liveSince());

    announcer->follow(true, false);
    ASSERT_TRUE(announcer->liveSince());
    hands.advance(12.7);
    announcer->follow(true, true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], TelemetryEvent::readingFinished(12));
    // Staying at the end sends nothing more; reaching it again does.
    announcer->follow(true, true);
    announcer->follow(true, false);
    hands.advance(3);
    announcer->follow(true, true);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], TelemetryEvent::readingFinished(15));

    // Without analytics nothing is sent, and nothing else changes.
    TakeAnnouncer quiet({controller.get(), &recorder, &settings, hands.timeline, {}});
    quiet.follow(false, false);
    quiet.follow(true, false);
    quiet.follow(true, true);
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace quillaro
