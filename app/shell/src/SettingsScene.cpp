/*
 * Builds the list of settings tabs and keeps at most one settings window open. The first show
 * makes the window, sizes it and places it, and a later one only brings it to the front. Closing
 * deletes the window, so the next show builds its tabs afresh.
 */
#include "quillaro/shell/SettingsScene.h"

#include <QApplication>

#include "quillaro/ai/AISettingsTab.h"
#include "quillaro/kit/ScreenFit.h"
#include "quillaro/phone/PhoneSettingsTab.h"
#include "quillaro/phone/PhoneTexts.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/GeneralSettingsTab.h"
#include "quillaro/shell/MCPSettingsTab.h"
#include "quillaro/shell/PrivacySettingsTab.h"
#include "quillaro/shell/RecordingSettingsTab.h"
#include "quillaro/shell/ShellTexts.h"
#include "quillaro/shell/SpeechSettingsTab.h"
#include "quillaro/shell/UpdateSettingsTab.h"

namespace quillaro {

SettingsScene::SettingsScene(CuelineApp& app, QObject* parent) : QObject(parent), app_(app) {}

// The window is made without a parent, so nothing else deletes it if it is still open; deleting
// null after a close does nothing.
SettingsScene::~SettingsScene() { delete window_; }

std::vector<SettingsTab> SettingsScene::tabs(CuelineApp& app) {
    const auto title = [](const char* utf8) { return QString::fromUtf8(utf8); };
    // Each entry carries a factory, not a widget, and SettingsWindow calls it while it is being
    // built. The factories hold the application by reference, so it must outlive the list. The
    // order here is the order of the buttons.
    std::vector<SettingsTab> tabs{
        {title(ShellTexts::generalTab), Symbol("gearshape"),
         [&app] { return new GeneralSettingsTab(app.settings(), app.system()); }},
        {title(ShellTexts::speechTab), Symbol("waveform"),
         [&app] { return new SpeechSettingsTab(app.session(), app.settings()); }},
        {title(ShellTexts::recordingTab), Symbol("record.circle"),
         [&app] { return new RecordingSettingsTab(app.settings()); }},
        {QString::fromUtf8(phoneText::settingsTab.data(), qsizetype(phoneText::settingsTab.size())), Symbol("iphone"),
         [&app] { return new PhoneSettingsTab(app.phone(), app.settings()); }},
        {title(ShellTexts::aiTab), Symbol("sparkles"), [&app] { return new AISettingsTab(app.ai()); }},
        {title(ShellTexts::assistantsTab), Symbol("puzzlepiece.extension"),
         [&app] { return new MCPSettingsTab(app.mcp()); }},
        {title(ShellTexts::privacyTab), Symbol("hand.raised"),
         [&app] { return new PrivacySettingsTab(app.analytics()); }},
    };
    // Without an update controller the tab is left out, which gives seven tabs instead of eight.
    if (UpdateController* updates = app.updates()) {
        tabs.push_back({title(ShellTexts::updatesTab), Symbol("arrow.down.circle"),
                        [updates] { return new UpdateSettingsTab(*updates); }});
    }
    return tabs;
}

SettingsWindow& SettingsScene::show() {
    if (!window_) {
        window_ = new SettingsWindow(tabs(app_));
        // The test above relies on window_ turning null when the closed window deletes itself.
        window_->setAttribute(Qt::WA_DeleteOnClose);
        // Over the window it was opened from, whole on its screen: left to the window manager, a
        // crowded screen put it past the bottom edge.
        window_->adjustSize();
        ScreenFit::placeOver(*window_, QApplication::activeWindow());
    }
    window_->show();
    // Needed when the window is already open but lies behind another, where show alone changes
    // nothing.
    window_->raise();
    window_->activateWindow();
    return *window_;
}

}  // namespace quillaro
