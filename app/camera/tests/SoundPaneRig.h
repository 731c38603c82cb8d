#pragma once

// What the sound views' tests stand on: the settings over a user-defaults file of the test's own,
// a speech-following session over the test sound server (or a microphone access the test
// chooses), and trains of claps made with sox.

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "FakeSpeech.h"
#include "ScratchFolder.h"
#include "SoundTestSupport.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro::test {

// GoogleTest programs make the widgets' application on the offscreen platform.
inline void ensureWidgetApplication() {
    static int argc = 1;
    static char name[] = "camera_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) new QApplication(argc, argv);
}

struct SettingsRig {
    ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    CuelineSettings settings{defaults};

    // The document as the file holds it once every write has landed.
    Json stored() {
        settings.flush();
        std::ifstream in(defaults.path());
        return in ? Json::parse(in) : Json::object();
    }
};

// A session on the tap: real services, with speech engines of the test's fake recogniser and the
// microphone access the test sets (none: the sound server's answer).
struct SessionRig {
    FakeSpeech speech;
    std::optional<MicrophoneAccess> access;
    AudioTap tap;
    std::unique_ptr<CuelineSession> session;

    explicit SessionRig(std::optional<MicrophoneAccess> microphone = std::nullopt,
                        std::shared_ptr<Timeline> timeline = Timeline::system())
        : access(microphone) {
        auto services = CuelineSession::Services::real();
        services.makeEngine = speech.factory();
        services.timeline = std::move(timeline);
        if (access) {
            services.microphoneAccess = [this] { return *access; };
            services.requestMicrophoneAccess = [this] { return *access; };
        }
        session = std::make_unique<CuelineSession>(Script(""), SpeechModel::balanced, tap, services);
    }
    CuelineSession& operator*() const { return *session; }
    CuelineSession* operator->() const { return session.get(); }
};

// `claps` claps 0.32 s apart from 0.5 s, then 1.2 s of the room, over a faint noise floor, at
// 48 kHz mono.
inline std::filesystem::path clapTrain(const std::filesystem::path& folder, int claps) {
    constexpr double firstClap = 0.5, spacing = 0.32, tail = 1.2;
    const std::string sox = "sox -R -r 48000 -c 1 -n -b 16 ";
    const auto piece = [&](const std::string& file, const std::string& effects) {
        run(sox + "'" + (folder / file).string() + "' " + effects);
        return "'" + (folder / file).string() + "' ";
    };
    std::string train = piece("lead.wav", "trim 0 " + std::to_string(firstClap));
    const std::string clap = piece("clap.wav", "synth 0.02 whitenoise vol 0.5 fade h 0 0.02 0.015");
    const std::string gap = piece("gap.wav", "trim 0 " + std::to_string(spacing - 0.02));
    for (int i = 0; i < claps; ++i) train += (i > 0 ? gap : "") + clap;
    train += piece("tail.wav", "trim 0 " + std::to_string(tail));
    const auto bare = folder / "bare.wav";
    run("sox " + train + "'" + bare.string() + "'");
    const double length = firstClap + claps * spacing + tail;
    const auto floor = piece("floor.wav", "synth " + std::to_string(length) + " pinknoise vol 0.003");
    const auto wav = folder / ("claps-" + std::to_string(claps) + ".wav");
    run("sox -m '" + bare.string() + "' " + floor + "'" + wav.string() + "'");
    return wav;
}

inline void play(const std::string& sink, const std::filesystem::path& wav) {
    run("paplay -d " + sink + " '" + wav.string() + "'");
}

}  // namespace quillaro::test
