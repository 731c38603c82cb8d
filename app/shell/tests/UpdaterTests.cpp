// The update client against a local HTTP server on 127.0.0.1, feeds signed with a key made in the
// test.

#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "quillaro/shell/ShellTexts.h"
#include "support/UpdateRig.h"

using namespace quillaro;
using namespace quillaro::testing;

namespace {

// The server listens on the application's event loop, so the application comes first.
struct ApplicationFirst {
    // Constructing this base starts the application, so its place in a list of bases decides when
    // that happens.
    ApplicationFirst() { test::ensureApplication(); }
};

// Bases are constructed from left to right, so ApplicationFirst must stay ahead of UpdateRig.
// Swapping them would build the rig's server before there is an application.
struct UpdaterFixture : ::testing::Test, ApplicationFirst, UpdateRig {};

// Both vectors grow together, so the same index in each belongs to one finished check. The
// connected lambda holds this and has no context object to end it, so a Heard must stay where it
// was built and outlive every check the updater finishes.
struct Heard {
    std::vector<UpdateOutcome> outcomes;
    std::vector<bool> userInitiated;
    explicit Heard(Updater& updater) {
        QObject::connect(&updater, &Updater::checkFinished, [this](const UpdateOutcome& outcome, bool user) {
            outcomes.push_back(outcome);
            userInitiated.push_back(user);
        });
    }
};

}  // namespace

TEST_F(UpdaterFixture, ACheckOffersOnlyANewerSignedReleaseAndCanCheckFollowsIt) {
    // A signer with a key of its own. Its feed offers 9.0.0, far above the running 0.1.0, so only
    // the signature can be the reason it is refused.
    const FeedSigner stranger;
    struct Case {
        const char* name;
        std::function<void(UpdateRig&)> arrange;
        UpdateOutcome outcome;
    };
    const QUrl page("https://tovanely.com/quillaro/releases");
    const Case cases[] = {
        {"newer", [](UpdateRig& r) { r.serve(r.maker.feed("0.2.0")); }, UpdateAvailable{"0.2.0", page, "0.1.0"}},
        {"the same", [](UpdateRig& r) { r.serve(r.maker.feed("0.1.0")); }, UpToDate{"0.1.0"}},
        {"older", [](UpdateRig& r) { r.serve(r.maker.feed("0.0.9")); }, UpToDate{"0.1.0"}},
        {"signed by another key", [&stranger](UpdateRig& r) { r.serve(stranger.feed("9.0.0")); },
         UpdateCheckFailed{ShellTexts::feedNotSigned}},
        {"a server error", [](UpdateRig& r) { r.serve("oops", 500); },
         UpdateCheckFailed{"The update server answered with an error (HTTP 500)."}},
        {"no answer", [](UpdateRig& r) { r.hold(); }, UpdateCheckFailed{ShellTexts::feedNoAnswer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig for each case, in place of the fixture's own, so the request count and the last
        // check date start afresh.
        UpdateRig rig;
        c.arrange(rig);
        // The 300 ms limit is what ends the held case, where the server never answers.
        UpdateController controller(rig.updater(std::chrono::milliseconds(300)));
        Heard heard(controller.updater());
        std::vector<bool> canCheck;
        QObject::connect(&controller, &UpdateController::canCheckChanged, [&](bool can) { canCheck.push_back(can); });
        // With automatic checks off, the one request and the one outcome expected below can only
        // come from checkForUpdates().
        controller.updater().setAutomaticallyChecksForUpdates(false);

        EXPECT_TRUE(controller.canCheck());
        controller.checkForUpdates();
        EXPECT_FALSE(controller.canCheck()) << "false while the check runs";
        controller.checkForUpdates();  // one at a time
        ASSERT_TRUE(test::waitUntil([&] { return !heard.outcomes.empty(); }));
        EXPECT_TRUE(controller.canCheck()) << "true after it, whatever came of it";
        // One false and one true: the second call made during the check changed nothing and sent
        // no request.
        EXPECT_EQ(canCheck, (std::vector<bool>{false, true}));
        EXPECT_EQ(heard.outcomes, (std::vector<UpdateOutcome>{c.outcome}));
        EXPECT_EQ(heard.userInitiated, (std::vector<bool>{true}));
        EXPECT_EQ(rig.server.requests.size(), 1);
        EXPECT_EQ(rig.server.requests[0].path, "/quillaro/feed.json");
        EXPECT_EQ(rig.server.requests[0].header("User-Agent"), "Quillaro/0.1.0");
        // The date is recorded for failed checks too. The rig's clock moves only when told to, so
        // the comparison can be exact.
        EXPECT_EQ(controller.updater().lastUpdateCheckDate(), rig.clock->wallNow());
    }
}

TEST_F(UpdaterFixture, DailyChecksRunOnTheTimelineCountedFromTheLastCheck) {
    auto updater = this->updater();
    Heard heard(*updater);
    updater->start();
    // Advancing by zero runs what is already due. The answer still travels over real HTTP, which
    // is why the wait follows.
    timeline->advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(test::waitUntil([&] { return heard.outcomes.size() == 1; })) << "never checked: at once";
    EXPECT_EQ(heard.userInitiated, (std::vector<bool>{false}));
    EXPECT_EQ(defaults.value(Updater::lastCheckKey), json::referenceDate(clock->wallNow()));

    // The wall clock and the timeline are moved separately, the wall clock first, so that a check
    // set off by the timeline records the new time. 23 hours is short of the day, and the hour
    // after it completes the 24.
    clock->advance(std::chrono::hours(23));
    timeline->advance(std::chrono::hours(23));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests.size(), 1);
    clock->advance(std::chrono::hours(1));
    timeline->advance(std::chrono::hours(1));
    ASSERT_TRUE(test::waitUntil([&] { return heard.outcomes.size() == 2; }));

    // Off: the next one never comes, and the switch is the updater's own key.
    updater->setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(defaults.boolValue(Updater::automaticKey), false);
    // Two days' worth of timeline, enough for two daily checks had the switch not cancelled them.
    timeline->advance(std::chrono::hours(48));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests.size(), 2);
    // On again, with the last check two days back: at once.
    clock->advance(std::chrono::hours(48));
    updater->setAutomaticallyChecksForUpdates(true);
    timeline->advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(test::waitUntil([&] { return heard.outcomes.size() == 3; }));
}

TEST_F(UpdaterFixture, AtLaunchTheFirstCheckWaitsForTheRestOfTheDay) {
    // Last checked 10 hours ago, so 24 - 10 = 14 hours remain. The date has to be stored before
    // start(), which counts from it.
    defaults.set(Updater::lastCheckKey, json::referenceDate(clock->wallNow() - std::chrono::hours(10)));
    auto updater = this->updater();
    EXPECT_TRUE(updater->automaticallyChecksForUpdates()) << "on unless it holds false";
    Heard heard(*updater);
    updater->start();
    // One second short of the 14 hours, then the last second. The wall clock stands still
    // throughout, so the wait is fixed from the stored date and not measured again when it ends.
    timeline->advance(std::chrono::hours(14) - std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests.isEmpty());
    timeline->advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return heard.outcomes.size() == 1; }));
}

TEST_F(UpdaterFixture, ADailyCheckDueWhileTheUserChecksWaitsForTheNextDay) {
    // The unanswered request keeps the user's check running while start() makes the daily one due,
    // as nothing was checked before.
    hold();
    auto updater = this->updater(std::chrono::milliseconds(300));
    Heard heard(*updater);
    updater->checkForUpdates();
    updater->start();
    timeline->advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(test::waitUntil([&] { return heard.outcomes.size() == 1; }));
    QCoreApplication::processEvents();
    // The daily check that came due was dropped, not queued: still one request after the user's
    // check has ended.
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(heard.userInitiated, (std::vector<bool>{true}));
    // The next daily check comes a full day later. The server still holds its answers, so this one
    // also ends at the time limit, and counts as an outcome all the same.
    timeline->advance(std::chrono::hours(24));
    ASSERT_TRUE(test::waitUntil([&] { return heard.outcomes.size() == 2; }));
    EXPECT_EQ(heard.userInitiated, (std::vector<bool>{true, false}));
}
