/*
 * Lets a test drive a whole CuelineSession without real sound or real time. The test sets the
 * fixture's fields, calls make, then moves the session on with say and advance. Both process the
 * application's events before they return, so queued calls have reached the session when the test
 * looks at its phase.
 */
#pragma once

// A speech-following session on a fake microphone, fake recognisers and a hand-moved clock.

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "FakeAudioCapture.h"
#include "FakeSpeech.h"
#include "SoundTestSupport.h"
#include "quillaro/engine/CuelineSession.h"

namespace quillaro::test {

struct SessionFixture : ::testing::Test {
    SessionFixture() { application(); }

    std::shared_ptr<FakeAudioCapture> capture = std::make_shared<FakeAudioCapture>();
    AudioTap tap{capture};
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    FakeSpeech speech;
    MicrophoneAccess access = MicrophoneAccess::authorized;
    MicrophoneAccess afterRequest = MicrophoneAccess::authorized;
    int requests = 0;
    std::vector<AudioInput> available;
    std::atomic<std::int64_t> folderBytes{0};  // measured off the main thread
    // Declared last and so destroyed first: the session's services read the fields above through
    // the fixture's pointer.
    std::unique_ptr<CuelineSession> session;

    CuelineSession::Services services() {
        // Services not replaced below stay the real ones. The replacements read the fixture's
        // fields when they are called, so a test may change an answer after make.
        auto services = CuelineSession::Services::real();
        services.makeEngine = speech.factory();
        services.microphoneAccess = [this] { return access; };
        services.requestMicrophoneAccess = [this] {
            ++requests;
            // Later access queries must agree with the answer given here, as they would after a
            // real permission prompt.
            access = afterRequest;
            return access;
        };
        services.availableInputs = [this] { return available; };
        services.modelsDirectory = [] { return std::optional<std::filesystem::path>("/models"); };
        services.folderSize = [this](const std::filesystem::path&) { return folderBytes.load(); };
        services.timeline = timeline;
        return services;
    }
    CuelineSession& make(const std::string& text = "") {
        session = std::make_unique<CuelineSession>(Script(text), SpeechModel::balanced, tap, services());
        return *session;
    }

    // Runs the session's asynchronous call to its end, with the main thread's events.
    template <class T>
    T run(QCoro::Task<T> task) {
        return QCoro::waitFor(std::move(task));
    }
    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // Says a transcript and lets it reach the session.
    void say(const std::string& transcript) {
        speech.say(transcript);
        QCoreApplication::processEvents();
    }
    void advance(double seconds) {
        timeline->advanceSeconds(seconds);
        QCoreApplication::processEvents();
    }
    bool isRunning() const { return std::holds_alternative<session_phase::Running>(session->phase()); }
    bool isReady() const { return std::holds_alternative<session_phase::Ready>(session->phase()); }
    std::string failure() const {
        const auto* failed = std::get_if<session_phase::Failed>(&session->phase());
        return failed ? failed->text : std::string();
    }
};

// Counts a signal's emissions.
struct Emissions {
    int count = 0;
    template <class Signal>
    Emissions(CuelineSession& session, Signal signal) {
        // The connection holds a pointer to this object and is not cut when it goes, so the object
        // must stay in place for as long as the session can emit.
        QObject::connect(&session, signal, [this] { ++count; });
    }
};

}  // namespace quillaro::test
