/*
 * Builds a real session in a scratch data folder and, on request, an onboarding view wired to it.
 * Tests steer it through plain fields: the callbacks capture the rig and read those fields when
 * called, so a change takes effect at the next call, and counters record what the view and session
 * asked for. Construction makes the session; make() then creates and shows the view. Because the
 * callbacks and inputs point into the rig, it must stay in place while either is alive.
 */
#pragma once

// The onboarding view over the real session and speech-model store in a data folder of the
// test's own: a real installation from the packaged model, one whose package is missing, or one
// held until the test lets it go; a microphone whose answers the test scripts; the real
// analytics client sending to a local HTTP server; the assistants' store in a home of its own.

#include <QObject>

#include <memory>
#include <vector>

#include "EnvironmentFixture.h"
#include "FakeAudioCapture.h"
#include "FakeSpeech.h"
#include "ScratchFolder.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechDecoder.h"
#include "quillaro/engine/SpeechEngine.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/shell/Analytics.h"
#include "quillaro/shell/HttpAnalyticsClient.h"
#include "quillaro/shell/MCPStore.h"
#include "quillaro/shell/OnboardingState.h"
#include "quillaro/shell/OnboardingView.h"
#include "support/AssistantHome.h"

namespace quillaro::testing {

struct OnboardingRig {
    enum class Installs { real, failing, held };

    test::ScratchFolder data;
    test::ScopedEnvironment environment;
    AssistantHome home;
    CuelineSettings settings{home.defaults};
    LocalHttpServer server;
    // Must be declared after home and server: its initialiser uses the defaults of one and calls
    // address() on the other, which needs the port already bound.
    Analytics analytics{home.defaults, AnalyticsSettings::from("phc_test", server.address()),
                        [] { return std::make_unique<HttpAnalyticsClient>(); }};
    MCPStore mcp{home.services()};
    OnboardingState state{home.defaults};
    AudioTap tap{std::make_shared<test::FakeAudioCapture>()};
    test::FakeSpeech held;
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    Installs installs = Installs::real;
    MicrophoneAccess access = MicrophoneAccess::authorized;
    MicrophoneAccess afterRequest = MicrophoneAccess::authorized;
    int requests = 0;
    int closes = 0;
    int readies = 0;
    int settingsOpened = 0;
    bool hasRoom = true;
    std::unique_ptr<CuelineSession> session;
    // Declared last so that it is destroyed first, before the session, stores and settings it has
    // pointers to.
    std::unique_ptr<OnboardingView> view;

    OnboardingRig() {
        // Set before the session is built, so that data folder lookups made from then on land in
        // the scratch folder.
        environment.set("XDG_DATA_HOME", data.path().string());
        auto services = CuelineSession::Services::real();
        services.makeEngine = [this](SpeechModel model) -> std::shared_ptr<SpeechEngine> {
            switch (installs) {
                case Installs::failing:
                    // The models directory is the usual one; only the package source is a path
                    // that the rig never creates, so an installation from it has nothing to read.
                    return std::make_shared<SpeechEngine>(std::make_unique<SpeechDecoder>(
                        RecogniserConfig::of(model), *ModelStore::modelsDirectory(), data / "no package here"));
                case Installs::held: return held.factory()(model);
                case Installs::real: break;
            }
            return std::make_shared<SpeechEngine>(model);
        };
        services.microphoneAccess = [this] { return access; };
        services.requestMicrophoneAccess = [this] {
            ++requests;
            // The answer also becomes the current access, so a later microphoneAccess call agrees
            // with what the request returned.
            access = afterRequest;
            return access;
        };
        services.availableInputs = [] { return std::vector<AudioInput>{}; };
        session = std::make_unique<CuelineSession>(Script(""), SpeechModel::balanced, tap, services);
    }

    void installModel(SpeechModel model) {
        SpeechModelInstaller::install(RecogniserConfig::of(model), *ModelStore::modelsDirectory(),
                                      SpeechModelInstaller::packagedSource());
    }
    // The step must be the current one or lie ahead, since the loop only goes forward and ends on
    // nothing else.
    void moveTo(OnboardingState::Step step) {
        while (state.step() != step) state.goForward();
    }

    OnboardingView::Inputs inputs() {
        OnboardingView::Inputs inputs;
        inputs.session = session.get();
        inputs.settings = &settings;
        inputs.state = &state;
        inputs.analytics = &analytics;
        inputs.mcp = &mcp;
        inputs.timeline = timeline;
        inputs.close = [this] { ++closes; };
        inputs.onReady = [this] { ++readies; };
        inputs.soundSettings = {[] { return true; }, [this] { ++settingsOpened; }};
        inputs.hasRoom = [this](SpeechModel) { return hasRoom; };
        return inputs;
    }
    OnboardingView& make() {
        // On a second call the new view is built before the old one is destroyed, and references
        // returned earlier are no longer valid.
        view = std::make_unique<OnboardingView>(inputs());
        view->resize(OnboardingView::sheetWidth, OnboardingView::minimumHeight);
        view->show();
        return *view;
    }
};

}  // namespace quillaro::testing
