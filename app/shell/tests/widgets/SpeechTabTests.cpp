// The Speech tab: the sound panes' microphone and speech model sections, with the models' install
// states read again each time the tab is shown, over a model folder of the test's own.

#include <QTest>

#include <fstream>

#include "EnvironmentFixture.h"
#include "FakeAudioCapture.h"
#include "FakeSpeech.h"
#include "ScratchFolder.h"
#include "quillaro/camera/MicrophoneSection.h"
#include "quillaro/camera/ModelsSection.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/SpeechSettingsTab.h"
#include "support/SettingsRig.h"

using namespace quillaro;
using namespace quillaro::test;
using S = ModelInstallState;

class SpeechTabTests : public QObject {
    Q_OBJECT
private slots:
    void theInstallStatesAreReadEachTimeTheTabIsShown() {
        ScratchFolder data;
        ScopedEnvironment environment;
        // Set before the models directory is asked for, so that the path below falls inside the
        // scratch folder and not among the user's own models.
        environment.set("XDG_DATA_HOME", data.path().string());
        const auto models = *ModelStore::modelsDirectory();
        quillaro::testing::SettingsRig rig;
        FakeSpeech speech;
        AudioTap tap(std::make_shared<FakeAudioCapture>());
        // Begins with the real services and replaces three: the speech engine, the microphone
        // permission, which is always granted, and the list of inputs, which is always empty. The
        // test then doesn't depend on the machine's microphones.
        auto services = CuelineSession::Services::real();
        services.makeEngine = speech.factory();
        services.microphoneAccess = [] { return MicrophoneAccess::authorized; };
        services.availableInputs = [] { return std::vector<AudioInput>{}; };
        CuelineSession session(Script(""), SpeechModel::balanced, tap, services);

        SpeechSettingsTab tab(session, rig.settings);
        QCOMPARE(tab.width(), 460);
        QVERIFY2(tab.modelStates().states().empty(), "empty until the tab is shown");
        // Installed after the tab is built but before it is shown, so a state read in the
        // constructor would miss it.
        SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::lowLatency), models,
                                      SpeechModelInstaller::packagedSource());
        tab.show();
        QVERIFY(tab.modelStates().state(SpeechModel::lowLatency).isInstalled());
        // Only the low latency model was installed, so the balanced one must read as missing and
        // not share its neighbour's state.
        QCOMPARE(tab.modelStates().state(SpeechModel::balanced), S{S::Missing{}});
        captureLightAndDark(tab, "shell", "speech-tab");

        // Half a download made elsewhere while the tab was away.
        tab.hide();
        // The name is put together from the model's own marker, so that the store takes this
        // folder for the balanced model's.
        const auto folder = models / ("en-us-" + asset(SpeechModel::balanced).marker + ".psmodel");
        std::filesystem::create_directories(folder);
        // One file of 50,000 bytes is all the folder holds, which must read as partial: neither
        // missing, though the folder exists, nor installed.
        std::ofstream(folder / "words.dict") << std::string(50'000, 'x');
        tab.show();
        // Only the kind of state is checked, not the details it carries.
        QVERIFY(std::holds_alternative<S::Partial>(tab.modelStates().state(SpeechModel::balanced).value));
        QVERIFY(tab.microphone()->isVisible());
        QVERIFY(tab.models()->isVisible());
    }
};

QUILLARO_WIDGET_TEST_MAIN(SpeechTabTests)
#include "SpeechTabTests.moc"
