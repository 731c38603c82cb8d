#pragma once

// The application's neighbours as fakes: a microphone and cameras in the test's hands, a speech
// recogniser of its own, a library and settings document in a scratch folder, and an analytics
// client that keeps its calls.

#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CameraTestSupport.h"
#include "FakeAudioCapture.h"
#include "FakeSpeech.h"
#include "FilesScratch.h"
#include "SegmentationFixtures.h"
#include "quillaro/display/QtDisplaySystem.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/CuelineApp.h"
#include "support/FakeAnalyticsClient.h"
#include "support/QuietBrowsing.h"

namespace quillaro::testing {

struct AppFakes {
    ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    FakeDesktopSettings desktop;
    test::FakeSpeech speech;
    std::shared_ptr<test::FakeAudioCapture> capture = std::make_shared<test::FakeAudioCapture>();
    std::shared_ptr<AnalyticsCalls> calls = std::make_shared<AnalyticsCalls>();
    std::vector<std::string> made;

    CuelineApp::Services services() {
        CuelineApp::Services s;
        s.desktop = &desktop;
        s.defaults = &defaults;
        s.soundCapture = [this] { return capture; };
        s.session = CuelineSession::Services::real();
        s.session.makeEngine = speech.factory();
        s.session.timeline = std::make_shared<ManualTimeline>();
        s.cameraSystem = [] { return std::make_shared<test::FakeCameraSystem>(); };
        s.segmenter = [] { return std::make_unique<FakeSegmenter>(); };
        s.library = [this] { return ScriptLibrary(folder / "Scripts"); };
        s.libraryServices = LibraryStore::Services::real();
        s.libraryServices.timeline = std::make_shared<ManualTimeline>();
        s.libraryServices.defaults = &defaults;
        s.analyticsSettings = AnalyticsSettings::from("phc_test", "https://events.example");
        s.analyticsClient = FakeAnalyticsClient::factory(calls);
        s.displaySystem = [] { return std::make_unique<QtDisplaySystem>(); };
        s.made = [this](std::string_view name) { made.emplace_back(name); };
        // The test keyring under a prefix of this process, and no phone on the network.
        s.phone.keyringPrefix = "com.tovanely.QuillaroTest.shell" + std::to_string(::getpid());
        s.phone.browsing = std::make_shared<QuietBrowsing>();
        s.phone.name = "Test computer";
        return s;
    }
};

}  // namespace quillaro::testing
