// The main window's speech-model warm-up over model folders of the test's own: an installed
// model is loaded, a partial or missing one only chosen, and a cancelled warm-up loads nothing.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "EnvironmentFixture.h"
#include "SessionTestSupport.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/shell/ModelWarmUp.h"

using namespace quillaro;

namespace {

namespace fs = std::filesystem;

// Runs warm-ups over a scratch data folder in which one model is installed, one is half present
// and one is absent, then checks which model the session took, how many loads were counted and
// which phase followed. SetUp moves the data folder before it asks for the models folder, so the
// machine's own models stay out of it. Some tests pass an inventory held shut by a gate, which
// lets them cancel, restart or lose the session while the check still waits. They count the
// finished signal and run events until it has come as often as expected.
struct WarmUpFixture : test::SessionFixture {
    test::ScopedEnvironment environment;
    fs::path models;
    // An install check that waits for the test, so a cancellation lands while it runs.
    std::mutex lock;
    std::condition_variable opened;
    // Guarded by lock. Nothing sets it back to false, so once a test has released the gate, later
    // checks of the same warm-up pass straight through.
    bool open = false;

    // The returned check blocks its thread until release(), then answers from the real folders.
    // The tests call start() and release() from one thread, so the check must run on another one
    // or start() would never return. It captures the fixture, which therefore has to outlive it.
    ModelWarmUp::Inventory heldInventory() {
        return [this] {
            std::unique_lock guard(lock);
            // The predicate covers spurious wake-ups and also a release() that came before the
            // wait began.
            opened.wait(guard, [this] { return open; });
            return ModelInventory::installedEncoders();
        };
    }
    void release() {
        {
            // Setting the flag under the lock keeps a waiter from testing it, missing the
            // notification and then sleeping for good.
            const std::lock_guard guard(lock);
            open = true;
        }
        opened.notify_all();
    }
    // Opens the gate however the test ended, so no check stays blocked in its wait; a second
    // release changes nothing.
    void TearDown() override { release(); }

    void SetUp() override {
        const fs::path data = test::scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        environment.set("XDG_DATA_HOME", data.string());
        // Must follow the environment change, since the folder is derived from XDG_DATA_HOME.
        models = *ModelStore::modelsDirectory();
        SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::lowLatency), models,
                                      SpeechModelInstaller::packagedSource());
        // Half a download of the balanced model; nothing of the accurate one.
        const fs::path partial = models / ("en-us-" + asset(SpeechModel::balanced).marker + ".psmodel");
        fs::create_directories(partial);
        std::ofstream(partial / "words.dict") << std::string(100'000, 'w');
        make();
    }

    // Starts a warm-up and runs events until it ends.
    static void runToEnd(ModelWarmUp& warmUp, SpeechModel model) {
        int ended = 0;
        // Connected before start(), so that an early finish is counted too.
        const auto connection = QObject::connect(&warmUp, &ModelWarmUp::finished, [&] { ++ended; });
        warmUp.start(model);
        ASSERT_TRUE(test::waitUntil([&] { return ended == 1; }));
        // The handler writes to a local of this function, so it has to be cut off before the
        // function returns and the warm-up is used again.
        QObject::disconnect(connection);
    }
};

}  // namespace

TEST_F(WarmUpFixture, OnlyAnInstalledModelIsLoadedButTheChoiceIsAlwaysTaken) {
    struct Case {
        SpeechModel model;
        int loads;
        bool ready;
    };
    // Low latency comes last because the cases share one session: its load leaves the phase at
    // Ready, while the two before it expect a phase that is not Ready.
    for (const Case& c : {Case{SpeechModel::balanced, 0, false}, Case{SpeechModel::accurate, 0, false},
                          Case{SpeechModel::lowLatency, 1, true}}) {
        SCOPED_TRACE(std::string(rawValue(c.model)));
        ModelWarmUp warmUp(*session);
        runToEnd(warmUp, c.model);
        EXPECT_EQ(session->model(), c.model);
        EXPECT_EQ(speech.loads(c.model), c.loads);
        EXPECT_EQ(std::holds_alternative<session_phase::Ready>(session->phase()), c.ready);
        EXPECT_FALSE(warmUp.isRunning());
    }
    // Nothing was downloaded.
    EXPECT_TRUE(std::holds_alternative<ModelInstallState::Partial>(ModelInventory::state(SpeechModel::balanced).value));
    EXPECT_EQ(ModelInventory::state(SpeechModel::accurate), ModelInstallState{ModelInstallState::Missing{}});
}

TEST_F(WarmUpFixture, AWarmUpCancelledDuringItsCheckLoadsNothing) {
    ModelWarmUp warmUp(*session, heldInventory());
    int ended = 0;
    QObject::connect(&warmUp, &ModelWarmUp::finished, [&] { ++ended; });
    warmUp.start(SpeechModel::lowLatency);
    EXPECT_TRUE(warmUp.isRunning());
    // The gate is still shut here, so the cancellation lands before the check can answer.
    warmUp.cancel();
    release();
    // A cancelled warm-up still reports its end, once.
    ASSERT_TRUE(test::waitUntil([&] { return ended == 1; }));
    EXPECT_EQ(session->model(), SpeechModel::lowLatency);
    EXPECT_EQ(speech.loads(SpeechModel::lowLatency), 0);
    EXPECT_TRUE(std::holds_alternative<session_phase::Idle>(session->phase()));
}

TEST_F(WarmUpFixture, ANewChoiceCancelsTheRunningWarmUp) {
    ModelWarmUp warmUp(*session, heldInventory());
    int ended = 0;
    QObject::connect(&warmUp, &ModelWarmUp::finished, [&] { ++ended; });
    warmUp.start(SpeechModel::lowLatency);
    // Both checks now wait at the same gate. Each start ends with a finished signal of its own,
    // hence the two expected below.
    warmUp.start(SpeechModel::accurate);
    release();
    ASSERT_TRUE(test::waitUntil([&] { return ended == 2; }));
    EXPECT_EQ(speech.loads(SpeechModel::lowLatency), 0);
    EXPECT_EQ(session->model(), SpeechModel::accurate);
    // The gate is already open, so this check is not held. A count of exactly one shows that the
    // cancelled start added no load.
    runToEnd(warmUp, SpeechModel::lowLatency);
    EXPECT_EQ(speech.loads(SpeechModel::lowLatency), 1);
}

TEST_F(WarmUpFixture, AWarmUpOutlivingItsSessionEndsQuietly) {
    ModelWarmUp warmUp(*session, heldInventory());
    int ended = 0;
    QObject::connect(&warmUp, &ModelWarmUp::finished, [&] { ++ended; });
    warmUp.start(SpeechModel::lowLatency);
    // The warm-up was built on this session, which goes away while the check is waiting. The load
    // counter belongs to the fixture and can still be read afterwards.
    session.reset();
    release();
    ASSERT_TRUE(test::waitUntil([&] { return ended == 1; }));
    EXPECT_EQ(speech.loads(SpeechModel::lowLatency), 0);
}
