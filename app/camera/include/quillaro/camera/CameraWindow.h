#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillaro {

class CameraFeed;
class CameraPane;
class CuelineSettings;

// The camera window: one top-level window titled "Camera" holding the camera pane. Its close
// button hides the camera, as the pane's own "Hide the camera" does, so the camera stops and clap
// listening ends.
class CameraWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{420, 360};
    static constexpr QSize minimumContent{320, 260};

    // `makePane` builds the pane with the window's actions: dock and close.
    using PaneFactory = std::function<CameraPane*(std::function<void()> dock, std::function<void()> close)>;

    CameraWindow(CuelineSettings& settings, const PaneFactory& makePane, QWidget* parent = nullptr);
    CameraPane* pane() const { return pane_; }

    // "Put it back beside the script" and "Hide the camera".
    static void dock(CuelineSettings& settings);
    static void hideCamera(CuelineSettings& settings);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CuelineSettings& settings_;
    CameraPane* pane_;
};

// Opens and dismisses the camera window from the two settings that move the camera pane: the
// window is open while the camera shows and is detached, and hiding the camera stops the feed.
// Opening it again raises the one window there is.
class CameraWindowController : public QObject {
    Q_OBJECT
public:
    using WindowFactory = std::function<CameraWindow*()>;

    CameraWindowController(CuelineSettings& settings, CameraFeed& feed, WindowFactory makeWindow,
                           QObject* parent = nullptr);
    ~CameraWindowController() override;

    CameraWindow* window() const { return window_; }

private:
    void follow();
    void open();
    void dismiss();

    CuelineSettings& settings_;
    CameraFeed& feed_;
    WindowFactory makeWindow_;
    QPointer<CameraWindow> window_;
};

}  // namespace quillaro
