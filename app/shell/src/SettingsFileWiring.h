#pragma once

class QWidget;

namespace quillaro {

class CuelineApp;
class MainWindow;

// The line under the main window's toolbar that says, once, why the settings file cannot be read
// or written, naming it; hidden while nothing is wrong. It follows the settings' problems for as
// long as the window lives.
QWidget* makeSettingsFileNotice(CuelineApp& app, MainWindow& window);

}  // namespace quillaro
