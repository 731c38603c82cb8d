// The speech engine's call sequence against a fake recogniser.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "SoundTestSupport.h"
#include "quillaro/engine/SpeechEngine.h"
#include "quillaro/platform/Error.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;

// Records every call; processing reports "heard <n>" to whatever callback is installed.
class FakeRecogniser final : public SpeechRecogniser {
public:
    // Shared with the fixture through a shared_ptr, so it outlives the recogniser and `destroyed`
    // can still be read afterwards. The pump adds to it while the test reads, hence the lock
    // around the list and atomics for the counters.
    struct Log {
        std::mutex lock;
        std::vector<std::string> calls;
        std::atomic<int> processed{0};
        std::atomic<int> loadFailures{0};
        std::atomic<int> destroyed{0};

        void add(std::string call) {
            std::lock_guard guard(lock);
            calls.push_back(std::move(call));
        }
        // Returns a copy made under the lock, so a test can compare the list at leisure while
        // calls keep arriving.
        std::vector<std::string> snapshot() {
            std::lock_guard guard(lock);
            return calls;
        }
        int count(const std::string& call) {
            const auto all = snapshot();
            return static_cast<int>(std::count(all.begin(), all.end(), call));
        }
    };

    explicit FakeRecogniser(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    ~FakeRecogniser() override { ++log_->destroyed; }

    std::string name() const override { return "fake"; }
    // Logs before it throws, so a failed attempt counts as a call too. With loadFailures at 1, the
    // first call logs, lowers it to 0 and throws; the second logs and succeeds.
    void loadModels() override {
        log_->add("load");
        if (log_->loadFailures > 0) {
            --log_->loadFailures;
            throw Error("The speech model could not be downloaded");
        }
    }
    void useScript(const std::string& text) override { log_->add("script " + text); }
    void appendAudio(const DetachedAudioBuffer& buffer) override {
        log_->add("append " + std::to_string(buffer.frameLength()));
    }
    // Passes are only counted, not logged, as their number depends on timing and would make the
    // call list impossible to compare exactly. The count rises before the callback runs and
    // carries on across callbacks.
    void processBufferedAudio() override {
        const int n = ++log_->processed;
        if (callback_) {
            callback_("heard " + std::to_string(n));
        }
    }
    std::string finish() override {
        log_->add("finish");
        return {};
    }
    void reset() override { log_->add("reset"); }
    void cleanUp() override { log_->add("cleanUp"); }
    void setPartialCallback(PartialCallback callback) override {
        log_->add("callback");
        callback_ = std::move(callback);
    }
    std::string currentText() const override { return {}; }

private:
    std::shared_ptr<Log> log_;
    PartialCallback callback_;
};

DetachedAudioBuffer buffer(std::int64_t frames) {
    std::vector<float> samples(static_cast<std::size_t>(frames), 0.1f);
    return *DetachedAudioBuffer::copying(CapturedAudio{{16000, 1}, frames, samples.data()});
}

struct EngineFixture : ::testing::Test {
    // Must stay declared before `engine`, whose initialiser hands this log to the recogniser.
    std::shared_ptr<FakeRecogniser::Log> log = std::make_shared<FakeRecogniser::Log>();
    SpeechEngine engine{std::make_unique<FakeRecogniser>(log)};
};

TEST_F(EngineFixture, LoadsOnceAndAFailedLoadIsTriedAgain) {
    log->loadFailures = 1;
    auto failed = engine.load();
    EXPECT_THROW(failed.waitForFinished(), Error);
    EXPECT_FALSE(engine.isLoaded());

    engine.load().waitForFinished();
    EXPECT_TRUE(engine.isLoaded());
    engine.load().waitForFinished();
    // Two calls for three loads: the one that threw and the one that succeeded.
    EXPECT_EQ(log->count("load"), 2) << "a loaded engine does not ask again";
}

// Only the stop is waited for. The results of the earlier calls are dropped, so the list below
// also shows that stop finishes after everything asked before it.
TEST_F(EngineFixture, CallsReachTheRecogniserInOrder) {
    engine.load();
    engine.useScript("Good evening");
    engine.append(buffer(2048));
    engine.append(buffer(1024));
    engine.stop().waitForFinished();
    // The last two entries both come from stop. There is no "callback" entry, because this test
    // never starts the pump.
    EXPECT_EQ(log->snapshot(), (std::vector<std::string>{"load", "script Good evening", "append 2048", "append 1024",
                                                         "finish", "reset"}));
    EXPECT_TRUE(engine.isLoaded()) << "stopping keeps the models";
    engine.unload().waitForFinished();
    EXPECT_FALSE(engine.isLoaded());
    EXPECT_EQ(log->snapshot().back(), "cleanUp");
}

TEST_F(EngineFixture, ThePumpProcessesAtItsIntervalUntilStopped) {
    engine.load();
    std::atomic<int> first{0}, second{0};
    engine.start(1ms, [&](const std::string&) { ++first; });
    ASSERT_TRUE(test::waitUntil([&] { return first >= 3; }));
    // A second start replaces the pump and the callback.
    engine.start(1ms, [&](const std::string&) { ++second; }).waitForFinished();
    // Read once the second start has finished; a call of the first pump may still be under way
    // then, which is the one extra call allowed below.
    const int firstAtRestart = first;
    ASSERT_TRUE(test::waitUntil([&] { return second >= 3; }));
    EXPECT_LE(first, firstAtRestart + 1) << "the first pump ends after at most one more call";

    engine.stop().waitForFinished();
    const int processedAtStop = log->processed;
    std::this_thread::sleep_for(20ms);  // twenty intervals of a pump that should be gone
    EXPECT_LE(log->processed, processedAtStop + 1);
    EXPECT_TRUE(engine.isLoaded());
}

TEST_F(EngineFixture, UnloadEndsThePumpAndADroppedEngineStopsQuietly) {
    engine.load();
    std::atomic<int> heard{0};
    engine.start(1ms, [&](const std::string&) { ++heard; });
    ASSERT_TRUE(test::waitUntil([&] { return heard >= 2; }));
    engine.unload().waitForFinished();
    const int atUnload = log->processed;
    std::this_thread::sleep_for(20ms);
    EXPECT_LE(log->processed, atUnload + 1);

    // A dropped engine ends with its pump and its recogniser: nothing of it runs on afterwards (a
    // pump left running crashed the follow tool at exit).
    auto other = std::make_unique<SpeechEngine>(std::make_unique<FakeRecogniser>(log));
    // This engine was never asked to load, and its pump is expected to process all the same.
    other->start(1ms, [](const std::string&) {});
    // Both engines share the log. The unloaded one may add one more pass at most, so at least two
    // of these three come from the new pump.
    ASSERT_TRUE(test::waitUntil([&] { return log->processed >= atUnload + 3; }));
    other.reset();
    // One, not two: the fixture's own recogniser lives until the test ends.
    EXPECT_EQ(log->destroyed, 1);
    const int atEnd = log->processed;
    std::this_thread::sleep_for(20ms);
    // No allowance for a last call here, unlike after stop and unload: the recogniser is gone, so
    // a late pass would touch a destroyed object.
    EXPECT_EQ(log->processed, atEnd);
}

}  // namespace
}  // namespace quillaro
