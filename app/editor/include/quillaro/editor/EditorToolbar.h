#pragma once

#include <QToolBar>

#include <functional>

#include "quillaro/editor/EditorRules.h"

namespace quillaro {

class CameraFeed;
class CuelineSettings;
class KitLabel;
class ToolbarIconButton;

// The editor window's toolbar: the library button on the leading side, the five side-pane
// toggles on the trailing side. It only flips the library's columns and the settings' pane
// flags; turning the camera pane on also starts the computer's camera unless a phone camera is
// chosen.
class EditorToolbar : public QToolBar {
    Q_OBJECT

public:
    using Columns = EditorRules::Columns;
    EditorToolbar(CuelineSettings& settings, CameraFeed& camera, std::function<Columns()> columns,
                  std::function<void(Columns)> setColumns, QWidget* parent = nullptr);

    // The columns changed elsewhere: the library button's help follows.
    void refresh();
    // Where the open item is ("Scripts ▸ Work"), beside the library button: the window has no
    // subtitle of its own.
    void setBreadcrumb(const QString& breadcrumb);
    KitLabel* breadcrumb() const { return breadcrumb_; }

    ToolbarIconButton* library() const { return library_; }
    ToolbarIconButton* camera() const { return camera_; }
    ToolbarIconButton* sound() const { return sound_; }
    ToolbarIconButton* ai() const { return ai_; }
    ToolbarIconButton* versions() const { return versions_; }
    ToolbarIconButton* appearance() const { return appearance_; }

private:
    CuelineSettings& settings_;
    std::function<Columns()> columns_;
    ToolbarIconButton* library_;
    KitLabel* breadcrumb_;
    ToolbarIconButton* camera_;
    ToolbarIconButton* sound_;
    ToolbarIconButton* ai_;
    ToolbarIconButton* versions_;
    ToolbarIconButton* appearance_;
};

}  // namespace quillaro
