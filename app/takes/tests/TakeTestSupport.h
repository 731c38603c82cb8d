#pragma once

// The take controller on the real engine objects: the speech-following session over the engine
// tests' fake recogniser, the real camera feed over their camera system of GStreamer test
// pictures, and the real recorder hearing their sound source; the settings in a scratch folder,
// and a timeline and a clock moved by hand together.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "FakePhone.h"
#include "FakeSpeech.h"
#include "RecorderFakes.h"
#include "ScratchFolder.h"
#include "SegmentationFixtures.h"
#include "quillaro/core/Countdown.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/link/LinkClock.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/engine/RecorderTexts.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro::test {

// Runs the main thread's events until the condition holds; false after a bound that only a
// broken take reaches.
inline bool eventually(const std::function<bool()>& condition, int seconds = 30) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A clock and a timeline that move together.
struct HandClock {
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

    void advance(double seconds) {
        clock->advanceSeconds(seconds);
        timeline->advanceSeconds(seconds);
    }
    // Steps of 10 ms, so that each wake-up sees the clock at its own time.
    void advanceInSteps(double seconds) {
        for (int step = 0; step < int(std::lround(seconds * 100)); ++step) advance(0.01);
    }
    // Steps of 10 ms until the condition holds, at most `limit` seconds; the wake-ups fire on the
    // way, the main thread's other events do not.
    bool advanceUntil(const std::function<bool()>& condition, double limit = 10) {
        for (double moved = 0; !condition(); moved += 0.01) {
            if (moved > limit) return false;
            advance(0.01);
        }
        return true;
    }
};

// Everything a take needs, for a test or for one case of a table.
struct TakeRig {
    TakeRig() {
        ensureApplication();
        ::setenv("TZ", "UTC", 1);
        settings.setRecordingsFolder(folder / "Takes");
        settings.setRecordingMode(RecordingMode::soundOnly);
        cameras->add(testCamera("cam", {rawFormat(320, 180, {30})}, true));
    }
    ~TakeRig() { QCoreApplication::processEvents(); }

    CuelineSession::Services sessionServices() {
        auto services = CuelineSession::Services::real();
        services.makeEngine = speech.factory();
        services.microphoneAccess = [this] { return microphone; };
        services.requestMicrophoneAccess = [this] { return microphone; };
        services.availableInputs = [] { return std::vector<AudioInput>{}; };
        services.modelsDirectory = [] { return std::optional<std::filesystem::path>("/models"); };
        services.folderSize = [](const std::filesystem::path&) { return std::int64_t(0); };
        services.timeline = hands.timeline;
        return services;
    }

    TakeController& make(const std::string& text = "") {
        session.load(text);
        TakeController::Closures closures;
        closures.script = [this] { return script; };
        closures.onFinish = [this]() -> QCoro::Task<> {
            ++finishes;
            // A rescan held open until the test lets it end.
            while (holdRescan) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        };
        closures.onStopped = [this] { ++stopped; };
        TakeController::Services services;
        services.capture = [this](const TelemetryEvent& event) { events.push_back(event); };
        services.phone = withPhone ? &phone : nullptr;
        services.timeline = hands.timeline;
        services.clock = hands.clock;
        controller = std::make_unique<TakeController>(session, camera, recorder, settings, std::move(closures),
                                                      std::move(services));
        return *controller;
    }

    // Pushes a tenth of a second of quiet sound, stamped now on the link clock.
    void sound() {
        const std::vector<float> samples(4800 * 2, 0.01f);
        capture->push(samples, 4800, LinkClock::now());
    }
    // Real time passing while a camera take records: its pictures arrive as they come, with a
    // tenth of a second of sound pushed every tenth of a second.
    void recordFor(double seconds) {
        QElapsedTimer timer;
        timer.start();
        qint64 pushed = -100;
        while (timer.elapsed() < qint64(seconds * 1000)) {
            if (timer.elapsed() - pushed >= 100) {
                pushed = timer.elapsed();
                sound();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // Runs the controller's asynchronous step to its end, with the main thread's events.
    void wait(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // The five seconds of a countdown that has begun; the phase stays at 1 while the recording
    // and following start.
    void countDown() { hands.advanceInSteps(Countdown::standard); }
    // Camera frames that reached the preview, counted on the capture thread.
    void waitForFrames(int count) {
        std::atomic<int> seen = 0;
        camera.sendPreview([&](const CameraFrame&) { ++seen; });
        EXPECT_TRUE(eventually([&] { return seen >= count; }));
        camera.sendPreview({});
    }
    // From start() to running: speech prepared on its thread, then the countdown by hand.
    void startRunning() {
        controller->start();
        ASSERT_TRUE(eventually([&] { return is<take_phase::CountingDown>(); })) << describe();
        countDown();
        ASSERT_TRUE(eventually([&] { return !is<take_phase::CountingDown>(); }));
        ASSERT_TRUE(is<take_phase::Running>()) << describe();
    }

    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(controller->phase());
    }
    std::string describe() const {
        if (const auto* failed = std::get_if<take_phase::Failed>(&controller->phase())) return "failed: " + failed->message;
        return "phase " + std::to_string(controller->phase().index());
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "Takes", ignored)) {
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    ScratchFolder folder;
    UserDefaults defaults{folder / "config", "com.tovanely.Quillaro"};
    CuelineSettings settings{defaults};
    HandClock hands;
    FakeSpeech speech;
    MicrophoneAccess microphone = MicrophoneAccess::authorized;
    std::shared_ptr<FakeSoundCapture> capture = std::make_shared<FakeSoundCapture>();
    AudioTap tap{capture};
    CuelineSession session{Script(""), SpeechModel::balanced, tap, sessionServices()};
    std::shared_ptr<FakeCameraSystem> cameras = std::make_shared<FakeCameraSystem>();
    CameraFeed camera{cameras, std::make_unique<testing::FakeSegmenter>()};
    // Free space unknown, unless a test measures a real file system.
    std::function<std::optional<std::int64_t>(const std::filesystem::path&)> freeSpace =
        [](const std::filesystem::path&) { return std::optional<std::int64_t>(); };
    Recorder recorder{tap, camera, [this](const std::filesystem::path& folder) { return freeSpace(folder); }};
    FakePhone phone;
    bool withPhone = false;
    std::optional<RecordedScript> script = RecordedScript{"Talk", "B1C2D3E4-0000-4000-8000-000000000001"};
    std::vector<TelemetryEvent> events;
    int finishes = 0;
    bool holdRescan = false;
    int stopped = 0;
    std::unique_ptr<TakeController> controller;
};

struct TakeFixture : ::testing::Test, TakeRig {};

}  // namespace quillaro::test
