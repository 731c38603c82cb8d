/*
 * Puts the camera pane in two places, the editor's side pane row and a separate window, with one
 * factory for both. The panes share the application's objects and differ only in host and actions.
 */
#include "CameraWiring.h"

#include "quillaro/camera/CameraPane.h"
#include "quillaro/camera/CameraWindow.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/editor/ScriptEditorView.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"

namespace quillaro {

namespace {

CameraPane* makePane(CuelineApp& app, CameraHost host, CameraPane::Actions actions) {
    return new CameraPane(app.session(), app.camera(), app.settings(), app.recorder(), app.takes(), host,
                          std::move(actions), app.phoneSide(),
                          CameraPane::Services{RecordingControls::Services{FileReveal(), app.timeline()}});
}

}  // namespace

void hostCamera(CuelineApp& app, MainWindow& window, ScriptEditorView& editor) {
    CuelineSettings& settings = app.settings();
    editor.paneRow()->host(SidePane::camera, [&app, &settings] {
        // The actions go by position: detach, dock, close. The editor's pane can detach and close
        // and leaves dock empty; the window's pane leaves detach empty and takes the other two
        // from the window.
        return makePane(app, CameraHost::editor,
                        {[&settings] { settings.setCameraDetached(true); }, {},
                         [&settings] { settings.setShowCamera(false); }});
    });
    // A child of the main window, so it closes with it and never keeps the program running.
    QWidget* owner = &window;
    // Nothing here keeps the pointer: the main window is the controller's parent and deletes it.
    new CameraWindowController(app.settings(), app.camera(), [&app, &settings, owner] {
        return new CameraWindow(settings, [&app](std::function<void()> dock, std::function<void()> close) {
            return makePane(app, CameraHost::window, {{}, std::move(dock), std::move(close)});
        }, owner);
    }, &window);
}

}  // namespace quillaro
