#pragma once

// A cue display canvas on real settings (in a scratch folder), a real session on a silent
// microphone and a hand-moved timeline, and a take status the test sets.

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include "FakeTakeStatus.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/CuelineCanvas.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro::test {

// A microphone that is never started: the canvas does not follow a voice.
class SilentCapture final : public AudioCapture {
public:
    AudioFormat format(const std::optional<std::string>&) override { return {48000, 1}; }
    void start(const std::optional<std::string>&, int, Deliver) override {}
    void stop() override {}
};

struct CanvasRig {
    QTemporaryDir folder;
    UserDefaults defaults{folder.path().toStdString() + "/config", std::string(UserDefaults::standardDomain)};
    CuelineSettings settings{defaults};
    AudioTap tap{std::make_shared<SilentCapture>()};
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::shared_ptr<Timeline> clock;  // the session's: the manual one unless adjusted
    CuelineSession session;
    FakeTakeStatus take;

    // `adjust` changes the session's services before it is made (a recogniser, the real clock).
    explicit CanvasRig(const std::string& text = "",
                       const std::function<void(CuelineSession::Services&)>& adjust = {})
        : session(Script(text), SpeechModel::lowLatency, tap, services(adjust)) {}

    CuelineSession::Services services(const std::function<void(CuelineSession::Services&)>& adjust) {
        auto s = CuelineSession::Services::real();
        s.makeEngine = [](SpeechModel) { return std::shared_ptr<SpeechEngine>(); };
        s.microphoneAccess = [] { return MicrophoneAccess::authorized; };
        s.requestMicrophoneAccess = [] { return MicrophoneAccess::authorized; };
        s.availableInputs = [] { return std::vector<AudioInput>(); };
        s.modelsDirectory = [] { return std::optional<std::filesystem::path>("/models"); };
        s.folderSize = [](const std::filesystem::path&) { return std::int64_t(0); };
        s.timeline = timeline;
        if (adjust) adjust(s);
        clock = s.timeline;
        return s;
    }

    std::unique_ptr<CuelineCanvas> canvas(bool navigable = true) {
        return std::make_unique<CuelineCanvas>(session, settings, take, clock,
                                               CuelineCanvas::Options{navigable, 10, 26});
    }
};

}  // namespace quillaro::test
