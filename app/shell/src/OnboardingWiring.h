#pragma once

namespace quillaro {

class CuelineApp;
class MainWindow;

// The first-run onboarding as a sheet over the main window while the entry's showOnboarding is
// up, with the window's contents receded behind it; finishing sets the flag back, which closes
// the sheet.
void presentOnboarding(CuelineApp& app, MainWindow& window);

}  // namespace quillaro
