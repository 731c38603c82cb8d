// The main window of the application's stores, over fakes at their edges: its observers keep
// clap listening in step with the settings while the window lives, its menus open the settings
// and check for updates, the update dialog shows, the chosen speech model is warmed up, and the
// AI pane and the draft header show the application's AI store.

#include <QAction>
#include <QTest>

#include "EnvironmentFixture.h"
#include "quillaro/ai/AIPane.h"
#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/ScriptStream.h"
#include "quillaro/camera/CameraPane.h"
#include "quillaro/camera/CameraWindow.h"
#include "quillaro/camera/ClapControl.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/editor/ScriptEditorView.h"
#include "quillaro/editor/ScriptPaneHeader.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/engine/ClapListener.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
#include "quillaro/shell/MenuBar.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/shell/UpdateController.h"
#include "quillaro/shell/UpdateDialog.h"
#include "quillaro/takes/SidebarTakes.h"
#include "support/AppFakes.h"
#include "support/FeedSigner.h"

using namespace quillaro;

namespace {

// The kit's wait, by its bound in milliseconds (the engine's fakes bring one by seconds).
bool waitUntil(const std::function<bool()>& done) { return quillaro::test::waitUntil(done, 5000); }

}  // namespace

// Each slot puts its preferences and services in place before it builds the application, then
// makes the window from it. The window is declared after the application it uses, so it is
// destroyed first.
class MainWindowContentTests : public QObject {
    Q_OBJECT
private slots:
    // Walks through the rule for listening: the clap setting must be on and the sound or the
    // camera pane shown, and nothing starts before the window is shown.
    void clapListeningIsDecidedOnShowingAndOnEachChangeOfItsSettings() {
        quillaro::testing::AppFakes fakes;
        fakes.defaults.set("clapToStartAndStop", true);
        fakes.defaults.set("showSound", true);
        CuelineApp app(fakes.services());
        const ClapListener& listener = app.claps().listener();
        CuelineSettings& settings = app.settings();
        auto window = makeMainWindow(app);
        // Both settings already allow listening here, so only the unshown window holds it back.
        QVERIFY(!listener.isListening());
        window->show();
        QVERIFY(waitUntil([&] { return listener.isListening(); }));  // the value once first painted
        QVERIFY(fakes.capture->running);

        // The clap setting is still on, but neither pane is shown any more, so listening stops.
        // The checks from here on don't wait: the observers act within the setter's call.
        settings.setShowSound(false);
        QVERIFY(!listener.isListening());
        // The camera alone is enough; the sound pane stays off.
        settings.setShowCamera(true);
        QVERIFY(listener.isListening());
        settings.setClapToStartAndStop(false);
        QVERIFY(!listener.isListening());
        // The capture itself must stop too, not only the listener, or the microphone would stay in
        // use.
        QVERIFY(!fakes.capture->running);

        // The observers go with the window.
        window.reset();
        // With the camera still set to show, this would start listening again if an observer had
        // outlived the window. The listener belongs to the application, so it can still be read.
        settings.setClapToStartAndStop(true);
        QVERIFY(!listener.isListening());
    }

    void theCameraShowsBesideTheScriptOrInItsOwnWindow() {
        quillaro::testing::AppFakes fakes;
        CuelineApp app(fakes.services());
        CuelineSettings& settings = app.settings();
        auto window = makeMainWindow(app);
        window->resize(1400, 900);
        window->show();
        auto* editor = window->findChild<ScriptEditorView*>();
        QVERIFY(editor);
        settings.setShowCamera(true);
        // The pane is built some time after the setting changes, so it is polled. The cast gives
        // null both for no content and for content of another kind, and either keeps the wait
        // going.
        QVERIFY(waitUntil([&] { return qobject_cast<CameraPane*>(editor->paneRow()->content(SidePane::camera)); }));
        settings.setCameraDetached(true);
        CameraWindow* camera = nullptr;
        // The lambda stores what it finds, so after the wait the pointer is the visible camera
        // window. It is found as a child of the main window although it is a window of its own.
        QVERIFY(waitUntil([&] { return (camera = window->findChild<CameraWindow*>()) && camera->isVisible(); }));
        // Closing the detached window turns the camera off altogether: both settings are cleared,
        // so it doesn't jump back beside the script.
        camera->close();
        QVERIFY(!settings.cameraDetached());
        QVERIFY(!settings.showCamera());
        // The window object goes away later than the close, so its disappearance is waited for.
        // The pointer above must not be used from here on.
        QVERIFY(waitUntil([&] { return !window->findChild<CameraWindow*>(); }));
    }

    void theLibrarySidebarHoldsTheTakesOfTheSelectedScript() {
        quillaro::testing::AppFakes fakes;
        CuelineApp app(fakes.services());
        auto window = makeMainWindow(app);
        window->show();
        auto* sidebar = window->findChild<LibrarySidebar*>();
        QVERIFY(sidebar);
        auto* takes = sidebar->findChild<SidebarTakes*>();
        QVERIFY(takes);
        // The selection may be empty or a folder, and in both cases the takes must show no script.
        const auto selected = app.store().selectedItem();
        QCOMPARE(takes->showsScript(), selected && !selected->isFolder());

        // It follows the application's store: a new script is selected, and has no takes yet.
        QVERIFY(app.store().createScript("Talk", std::nullopt));
        QVERIFY(takes->showsScript());
        QVERIFY(takes->rows().empty());
        // isHidden() asks about the widget's own state, so the answer doesn't depend on whether
        // the sidebar around it is visible.
        QVERIFY(!takes->emptyState()->isHidden());
    }

    void theAIPaneAndTheDraftHeaderShowTheApplicationsAIStore() {
        quillaro::testing::AppFakes fakes;
        auto services = fakes.services();
        // A key in the test keyring and a model, and streams of the test's own.
        services.ai.keys = APIKeyStore("com.tovanely.QuillaroTest.shell.ai" + std::to_string(::getpid()));
        // The entry's name ends in the process id, so test runs side by side don't share a key.
        services.ai.keys.save("sk-test-key");
        // The preferences record that a key exists, separately from the keyring, so both are
        // filled before the application is built.
        fakes.defaults.set(AIStore::hasKeyKey, true);
        fakes.defaults.set(AIStore::modelKey, "gpt-4o-mini");
        std::shared_ptr<ScriptStream> stream;
        // Hands the application a stream and keeps a share of it for the test. The variable is
        // captured by reference, so it is declared before the application and outlives it.
        services.ai.stream = [&stream](const OpenAIClient&, const std::vector<PromptMessage>&, const std::string&) {
            return stream = std::make_shared<ScriptStream>();
        };
        // The services are moved into the application on the next line, so a copy is kept for
        // removing the key at the end.
        const APIKeyStore keys = services.ai.keys;
        CuelineApp app(std::move(services));
        QVERIFY(app.store().createScript("Talk", std::nullopt));
        auto window = makeMainWindow(app);
        window->resize(1400, 900);
        window->show();
        auto* editor = window->findChild<ScriptEditorView*>();
        QVERIFY(editor);
        ScriptPaneHeader& header = *editor->draftHeader();
        app.settings().setShowAI(true);
        AIPane* pane = nullptr;
        QVERIFY(waitUntil([&] { return (pane = qobject_cast<AIPane*>(editor->paneRow()->content(SidePane::ai))); }));
        QVERIFY(pane->composer());
        // An open AI pane alone doesn't bring up the draft header; it takes a draft.
        QVERIFY(!header.isVisible());

        // Runs the event loop until the coroutine has finished. By then the factory above must
        // have been called, which the check of the stream confirms.
        QCoro::waitFor(app.ai().generate("Hello", std::nullopt, ScriptIntent::write));
        QVERIFY(stream);
        QVERIFY(pane->review());
        QVERIFY(header.isVisible());
        QCOMPARE(header.name(), QStringLiteral("Talk"));
        // The pane's close button clears the setting; the draft and its header stay.
        QTest::mouseClick(pane->closeButton(), Qt::LeftButton);
        QVERIFY(!app.settings().showAI());
        QVERIFY(header.isVisible());
        // Discarding the draft is what hides the header, and it does so before the call returns.
        app.ai().discard();
        QVERIFY(!header.isVisible());
        // The keyring keeps its entries after the process ends, so the test's own is removed.
        keys.remove();
    }

    void settingsAndCheckForUpdatesAreInTheMenusOnlyWithTheirStores() {
        quillaro::testing::AppFakes fakes;
        CuelineApp plain(fakes.services());
        auto window = makeMainWindow(plain);
        auto* menus = static_cast<MenuBar*>(window->menuBar());
        // These services carry no update settings, so the menu has no such command and the lookup
        // gives null.
        QVERIFY2(!menus->action(MenuCommand::checkForUpdates), "no feed, no command");
        QVERIFY(menus->action(MenuCommand::settings));
        menus->action(MenuCommand::settings)->trigger();
        SettingsWindow* settings = plain.settingsScene().window();
        QVERIFY(settings && settings->isVisible());
        // A second trigger must bring back the same settings window instead of building another.
        menus->action(MenuCommand::settings)->trigger();
        QCOMPARE(plain.settingsScene().window(), settings);
    }

    void checkForUpdatesIsOffWhileACheckRunsAndItsOutcomeShows() {
        quillaro::testing::AppFakes fakes;
        quillaro::testing::LocalHttpServer server;
        const quillaro::testing::FeedSigner maker;
        QPointer<QTcpSocket> waiting;
        // Keeps the socket and sends nothing, so a check stays under way until the test answers
        // it. The guarded pointer turns null by itself if the socket is destroyed.
        server.answer = [&](const quillaro::testing::HttpRequest&, QTcpSocket& socket) { waiting = &socket; };
        auto timeline = std::make_shared<ManualTimeline>();
        CuelineApp::Services services = fakes.services();
        // The daily check runs on this timeline, so it happens only when the test advances it.
        services.session.timeline = timeline;
        services.updateSettings = UpdateSettings::from(server.address() + "/feed", "tovanely.com", maker.publicKeyBase64());
        CuelineApp app(std::move(services));
        auto window = makeMainWindow(app);
        window->show();
        QAction* check = static_cast<MenuBar*>(window->menuBar())->action(MenuCommand::checkForUpdates);
        QVERIFY(check && check->isEnabled());

        // The daily check finds the same version: no dialog.
        timeline->advance(std::chrono::milliseconds(0));
        // Advancing by nothing runs what is already due, and the first daily check is. The request
        // then comes over a real local connection, hence the wait.
        QVERIFY(waitUntil([&] { return waiting != nullptr; }));
        QVERIFY(!check->isEnabled());
        const auto answer = [&](const QByteArray& feed) {
            // The length in the head tells the client where the feed ends, so the reply is
            // complete without closing the connection.
            waiting->write(quillaro::testing::LocalHttpServer::head(
                               200, {{"Content-Length", QByteArray::number(feed.size())}}) + feed);
            // Cleared so that the next wait for a socket is met by a new request and not by the
            // one just answered.
            waiting = nullptr;
        };
        answer(maker.feed("0.1.0"));
        QVERIFY(waitUntil([&] { return check->isEnabled(); }));
        // The menu command is enabled again, so the check is over and a dialog would have had its
        // cause by now.
        QVERIFY(!window->findChild<UpdateDialog*>());

        // Asked for: the outcome shows whatever it is.
        check->trigger();
        QVERIFY(waitUntil([&] { return waiting != nullptr; }));
        answer(maker.feed("0.1.0"));
        QVERIFY(waitUntil([&] { return window->findChild<UpdateDialog*>() != nullptr; }));
        QCOMPARE(window->findChild<UpdateDialog*>()->title()->text(), QStringLiteral("You're up to date!"));

        // A day later the daily check finds a newer one: its dialog takes the other's place.
        timeline->advance(std::chrono::hours(25));
        // 25 hours is an hour more than a day, so the next daily check is due without the test
        // resting on the exact moment.
        QVERIFY(waitUntil([&] { return waiting != nullptr; }));
        answer(maker.feed("0.2.0"));
        QVERIFY(waitUntil([&] {
            // The count alone would be met by the old dialog, which has no later button, and the
            // button alone by two dialogs at once. Both together hold only when the new one has
            // replaced the old.
            const auto dialogs = window->findChildren<UpdateDialog*>();
            return dialogs.size() == 1 && dialogs[0]->laterButton() != nullptr;
        }));
    }

    // Follows two choices: an installed model, which is loaded, and one that isn't installed,
    // which is only selected.
    void theChosenModelIsWarmedUpOnceTheWindowShowsAndAgainOnEachChoice() {
        quillaro::testing::AppFakes fakes;
        test::ScopedEnvironment environment;
        // Set before the models directory is asked for, so the model is installed in the test's
        // scratch folder and not in the user's data.
        environment.set("XDG_DATA_HOME", (fakes.folder / "data").string());
        SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::lowLatency), *ModelStore::modelsDirectory(),
                                      SpeechModelInstaller::packagedSource());
        fakes.defaults.set("model", "lowLatency");
        CuelineApp app(fakes.services());
        auto window = makeMainWindow(app);
        // The preference already names lowLatency, but the session still has its own default: the
        // choice is applied only once the window shows.
        QCOMPARE(app.session().model(), SpeechModel::balanced);
        window->show();
        // Exactly one load is expected, so warming the model up twice would fail here.
        QVERIFY(waitUntil([&] { return fakes.speech.loads(SpeechModel::lowLatency) == 1; }));
        QCOMPARE(app.session().model(), SpeechModel::lowLatency);
        app.settings().setModel(SpeechModel::accurate);
        QVERIFY(waitUntil([&] { return app.session().model() == SpeechModel::accurate; }));
        // A load that must not happen can't be waited for, so the event loop gets 50 milliseconds
        // in which a wrong one could show up.
        QTest::qWait(50);
        QCOMPARE(fakes.speech.loads(SpeechModel::accurate), 0);  // not installed: chosen, not loaded
    }
};

QUILLARO_WIDGET_TEST_MAIN(MainWindowContentTests)
#include "MainWindowContentTests.moc"
