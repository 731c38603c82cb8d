#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

#include "quillaro/shell/SettingsWindow.h"

namespace quillaro {

class CuelineApp;

// The application's settings window: at most one at a time, made over the application's stores
// when asked for and brought forward when it is already open. Closing it frees it.
class SettingsScene : public QObject {
    Q_OBJECT
public:
    explicit SettingsScene(CuelineApp& app, QObject* parent = nullptr);
    ~SettingsScene() override;

    SettingsWindow& show();
    SettingsWindow* window() const { return window_; }

    // The tabs over the application's stores, in their order; a tab whose store this program
    // does not have is left out.
    static std::vector<SettingsTab> tabs(CuelineApp& app);

private:
    CuelineApp& app_;
    QPointer<SettingsWindow> window_;
};

}  // namespace quillaro
