#pragma once

namespace quillaro {

class CuelineApp;
class MainWindow;
class ScriptEditorView;

// The camera pane beside the script, and the camera window the two camera settings open and
// dismiss for as long as the main window lives. Both offer the application's phone side.
void hostCamera(CuelineApp& app, MainWindow& window, ScriptEditorView& editor);

}  // namespace quillaro
