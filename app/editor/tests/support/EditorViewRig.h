#pragma once

// The editor view over the application's real stores: a library store on a library of the test's
// own, the settings in a scratch folder, the speech-following session (over the engine tests' fake
// recogniser and sound source, or the real recogniser hearing the test sound server), the real
// take controller, camera feed over GStreamer test pictures and recorder, and the display
// controller on the fake screens of the display tests or the real ones. The AI store is an idle
// one of the rig's, or the test's own.

#include <QApplication>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CameraTestSupport.h"
#include "FakeSpeech.h"
#include "RecorderFakes.h"
#include "ScratchFolder.h"
#include "SegmentationFixtures.h"
#include "support/FakeDisplaySystem.h"
#include "quillaro/ai/AIStore.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/editor/ScriptEditorView.h"
#include "quillaro/engine/AudioInputCatalog.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro::test {

struct EditorViewOptions {
    // Scripts of the library by path ("Work/Plan.txt" in a folder), and the one open (none:
    // nothing selected).
    std::map<std::string, std::string> scripts{{"Talk.txt", "Good evening.\n"}};
    std::optional<std::string> open = "Talk.txt";
    // The real recogniser, tap and clock; else the fakes and a timeline moved by hand.
    bool realSpeech = false;
    // An input the real session may use besides the catalogued ones (a sink's monitor).
    std::optional<std::string> extraInput;
    // The display system; none for one built-in fake screen.
    std::unique_ptr<DisplaySystem> screens;
    // The recordings folder's scan; none for the real one.
    std::function<LibraryStore::RecordingScan(const std::filesystem::path&)> scanRecordings;
    // The AI store; none for an idle one that never reaches the keyring or the network.
    AIStore* ai = nullptr;
};

struct EditorViewRig {
    using Options = EditorViewOptions;

    explicit EditorViewRig(Options options = {}) {
        std::filesystem::create_directories(library());
        for (const auto& [name, text] : options.scripts) {
            std::filesystem::create_directories((library() / name).parent_path());
            std::ofstream(library() / name, std::ios::binary) << text;
        }
        if (options.open) defaults.set(LibraryStore::lastOpenScriptKey, *options.open);
        settings.setRecordingsFolder(folder / "Takes");
        settings.setRecordingMode(RecordingMode::soundOnly);
        if (!options.realSpeech) timeline = manual;
        cameras->add(testCamera("cam", {rawFormat(320, 180, {30})}, true));

        auto speechServices = CuelineSession::Services::real();
        speechServices.timeline = timeline;
        if (options.realSpeech) {
            tap = std::make_unique<AudioTap>();
            speechServices.availableInputs = [input = options.extraInput] {
                auto inputs = AudioInputCatalog::available();
                if (input && AudioInputCatalog::deviceID(*input)) inputs.push_back(AudioInput{*input, "Test microphone", false});
                return inputs;
            };
        } else {
            tap = std::make_unique<AudioTap>(capture);
            speechServices.makeEngine = speech.factory();
            speechServices.microphoneAccess = [] { return MicrophoneAccess::authorized; };
            speechServices.requestMicrophoneAccess = [] { return MicrophoneAccess::authorized; };
            speechServices.availableInputs = [] { return std::vector<AudioInput>{}; };
            speechServices.modelsDirectory = [] { return std::optional<std::filesystem::path>("/models"); };
            speechServices.folderSize = [this](const std::filesystem::path&) { return modelBytes.load(); };
        }
        session = std::make_unique<CuelineSession>(Script(""), SpeechModel::balanced, *tap, speechServices);
        camera = std::make_unique<CameraFeed>(cameras, std::make_unique<testing::FakeSegmenter>());
        recorder = std::make_unique<Recorder>(*tap, *camera,
                                              [](const std::filesystem::path&) { return std::optional<std::int64_t>(); });
        screens = options.screens ? std::move(options.screens)
                                  : std::make_unique<FakeDisplaySystem>(
                                        std::vector<FakeScreen>{fakeScreen(1, "eDP-1", 0, 1440, 900, true)});
        display = std::make_unique<CuelineDisplayController>(*screens);

        auto storeServices = LibraryStore::Services::real();
        storeServices.timeline = timeline;
        storeServices.defaults = &defaults;
        if (options.scanRecordings) storeServices.scanRecordings = options.scanRecordings;
        store = std::make_unique<LibraryStore>(ScriptLibrary(library()), storeServices);

        TakeController::Closures closures;
        closures.script = [] { return std::optional<RecordedScript>(); };
        closures.onFinish = []() -> QCoro::Task<> { co_return; };
        closures.onStopped = [] {};
        TakeController::Services takeServices;
        takeServices.timeline = timeline;
        take = std::make_unique<TakeController>(*session, *camera, *recorder, settings, std::move(closures),
                                                std::move(takeServices));

        if (options.ai) {
            ai = options.ai;
        } else {
            AIStore::Services aiServices;
            aiServices.keys = APIKeyStore("com.tovanely.Quillaro.test.editor");
            aiServices.defaults = &defaults;
            aiServices.timeline = timeline;
            idleAI = std::make_unique<AIStore>(std::move(aiServices));
            ai = idleAI.get();
        }

        ScriptEditorView::Stores stores{session.get(), display.get(), &settings, store.get(), ai, camera.get(),
                                        recorder.get(), take.get(), {}, timeline, nullptr};
        view = std::make_unique<ScriptEditorView>(std::move(stores));
    }

    ~EditorViewRig() {
        view.reset();
        QCoreApplication::processEvents();
    }

    std::filesystem::path library() const { return folder / "Scripts"; }
    std::string fileText(const std::string& name) const {
        std::ifstream in(library() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    CuelineSettings settings{defaults};
    std::shared_ptr<ManualTimeline> manual = std::make_shared<ManualTimeline>();
    std::shared_ptr<Timeline> timeline = Timeline::system();
    FakeSpeech speech;
    std::atomic<std::int64_t> modelBytes{0};
    std::shared_ptr<FakeSoundCapture> capture = std::make_shared<FakeSoundCapture>();
    std::unique_ptr<AudioTap> tap;
    std::unique_ptr<CuelineSession> session;
    std::shared_ptr<FakeCameraSystem> cameras = std::make_shared<FakeCameraSystem>();
    std::unique_ptr<CameraFeed> camera;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<DisplaySystem> screens;
    std::unique_ptr<CuelineDisplayController> display;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<TakeController> take;
    std::unique_ptr<AIStore> idleAI;
    AIStore* ai = nullptr;
    std::unique_ptr<ScriptEditorView> view;
};

}  // namespace quillaro::test
