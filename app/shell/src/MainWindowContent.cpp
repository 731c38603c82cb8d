/*
 * Builds the main window and ties it to the app's stores. The menus come first, then the editor
 * with its hosted side panes, then the content column, and last the parts that watch or present
 * something in the finished window. Settings changes travel by signal to the menus and the
 * appearance, while firstShown starts the launch work. Callbacks that may run late hold guarded
 * pointers, but the pane factories hold the app by reference, so the app must outlive the window.
 */
#include "quillaro/shell/MainWindowContent.h"

#include <QIcon>
#include <QTimer>

#include "CameraWiring.h"
#include "ClapWiring.h"
#include "OnboardingWiring.h"
#include "PhoneWiring.h"
#include "SettingsFileWiring.h"
#include "TakesWiring.h"
#include "UpdatesWiring.h"
#include "WarmUpWiring.h"
#include "WindowPlacement.h"
#include "quillaro/ai/AIPane.h"
#include "quillaro/appearance/AppearancePane.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/DisplaySystem.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/ScriptEditorView.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/ApplyAppearance.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MenuActions.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/shell/UpdateController.h"
#include "quillaro/takes/SidebarTakes.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

// The caller owns the window. launch() declares the app before it, so the window is destroyed
// first.
std::unique_ptr<MainWindow> makeMainWindow(CuelineApp& app) {
    auto window = std::make_unique<MainWindow>();
    window->setWindowIcon(QIcon(QStringLiteral(":/quillaro/com.tovanely.Quillaro.svg")));
    // The screen the user works on is the editor window's.
    app.displaySystem().setMainWindow(window.get());
    QPointer<CuelineApp> stores = &app;
    // The actions are gathered once, and a command without one gets no menu entry. The state
    // function is called already inside the MenuBar constructor, so the app's settings must be
    // ready here.
    auto* menus = new MenuBar(menuActions(app, *window), [stores] { return stores ? menuState(*stores) : MenuState{}; },
                              window.get());
    window->setMenuBar(menus);
    // Shortcuts work with the menus closed, so their states follow the settings at once.
    QObject::connect(&app.settings(), &CuelineSettings::editorTextSizeChanged, menus, &MenuBar::refresh);
    QObject::connect(&app.settings(), &CuelineSettings::mirroredChanged, menus, &MenuBar::refresh);
    ScriptEditorView::Stores editorStores{&app.session(), &app.controller(), &app.settings(), &app.store(),
                                          &app.ai(), &app.camera(), &app.recorder(), &app.takes(), {},
                                          app.timeline(), &app.claps()};
    QPointer<Analytics> analytics(&app.analytics());
    // Once the analytics object is gone, events from the editor are dropped.
    editorStores.analytics = [analytics](const TelemetryEvent& event) { if (analytics) analytics->capture(event); };
    auto* editor = new ScriptEditorView(std::move(editorStores), window.get());
    editor->sidebar()->setTakesList(makeTakesList(app));
    // The side panes other modules make, hosted by kind.
    editor->paneRow()->host(SidePane::appearance, [&app] {
        return new AppearancePane(app.session(), app.settings(), app.takes(), app.defaults(),
                                  AppearanceControls::Services{app.timeline(), {}});
    });
    hostCamera(app, *window, *editor);
    QPointer<CuelineSettings> settings = &app.settings();
    QPointer<SettingsScene> scene = &app.settingsScene();
    editor->paneRow()->host(SidePane::ai, [&app, settings, scene] {
        return new AIPane(
            app.ai(), app.store(), [settings] { if (settings) settings->setShowAI(false); },
            [scene] { if (scene) scene->show(); });
    });
    window->addContent(editor->toolbar());
    window->addContent(makeSettingsFileNotice(app, *window));
    // The column runs from toolbar to notice to editor; the editor is the one given a stretch, so
    // it takes the spare height.
    window->addContent(editor, 1);
    // An app may have no updater. menuActions then gives no action, the menu bar leaves the entry
    // out, and there is nothing to refresh.
    if (UpdateController* updates = app.updates()) {
        QObject::connect(updates, &UpdateController::canCheckChanged, menus, &MenuBar::refresh);
    }
    watchClaps(app, *window);
    // The appearance holds from the first paint and follows every change of the setting.
    apply(app.settings().appearance(), app.system());
    // The handler reads the setting afresh instead of using the signal's value, so the first call
    // and later ones apply the appearance the same way.
    QObject::connect(&app.settings(), &CuelineSettings::appearanceChanged, window.get(), [stores] {
        if (stores) apply(stores->settings().appearance(), stores->system());
    });
    presentOnboarding(app, *window);
    presentUpdates(app, *window);
    // The launch work runs once the window is on screen, after the first paint.
    QObject::connect(window.get(), &MainWindow::firstShown, window.get(), [stores] {
        // firstShown already comes from a queued call; this further one puts the launch work
        // another turn of the event loop later, leaving room for waiting events. With the app as
        // the timer's context, the call is dropped if the app goes first.
        QTimer::singleShot(0, stores, [stores] {
            if (stores) stores->launchTask();
        });
    });
    startPhoneLink(app, *window);
    warmUpModel(app, *window);
    keepWindowPlacement(*window, app.defaults());
    return window;
}

}  // namespace quillaro
