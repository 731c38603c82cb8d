/*
 * Puts the camera pane in a window of its own and keeps that window in step with two settings,
 * detached and showing. Buttons and the close box merely change the settings; the controller hears
 * the change and opens or dismisses the window, so control runs one way.
 */
#include "quillaro/camera/CameraWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "quillaro/camera/CameraPane.h"
#include "quillaro/camera/CameraTexts.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/kit/ScreenFit.h"

namespace quillaro {

CameraWindow::CameraWindow(CuelineSettings& settings, const PaneFactory& makePane, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(settings) {
    setWindowTitle(CameraTexts::camera);
    setObjectName("camera");
    // The callbacks capture the settings and not the window, because using them leads to the
    // window's own removal.
    pane_ = makePane([&settings] { dock(settings); }, [&settings] { hideCamera(settings); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pane_);
    setMinimumSize(minimumContent);
    resize(defaultSize);
}

// Showing stays on, so the controller drops the window but does not stop the feed.
void CameraWindow::dock(CuelineSettings& settings) { settings.setCameraDetached(false); }

void CameraWindow::hideCamera(CuelineSettings& settings) {
    settings.setCameraDetached(false);
    settings.setShowCamera(false);
}

void CameraWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    hideCamera(settings_);
}

CameraWindowController::CameraWindowController(CuelineSettings& settings, CameraFeed& feed, WindowFactory makeWindow,
                                               QObject* parent)
    : QObject(parent), settings_(settings), feed_(feed), makeWindow_(std::move(makeWindow)) {
    connect(&settings, &CuelineSettings::cameraDetachedChanged, this, &CameraWindowController::follow);
    // Only turning the camera off stops the feed; detaching or docking leaves it running.
    connect(&settings, &CuelineSettings::showCameraChanged, this, [this] {
        follow();
        if (!settings_.showCamera()) feed_.stop();
    });
    // A camera left detached and showing when the program last ended comes back in its window.
    follow();
}

CameraWindowController::~CameraWindowController() { delete window_; }

void CameraWindowController::follow() {
    if (settings_.cameraDetached() && settings_.showCamera()) {
        open();
    } else {
        dismiss();
    }
}

void CameraWindowController::open() {
    // Placement happens just for a new window, so one that is already open keeps the position the
    // user gave it.
    if (!window_) {
        window_ = makeWindow_();
        ScreenFit::place(*window_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void CameraWindowController::dismiss() {
    if (!window_) return;
    window_->hide();
    // Deletion is deferred because this can run inside the window's own closeEvent, through the
    // settings signal. Clearing the pointer makes a second call harmless and the next open() build
    // a new window.
    window_->deleteLater();
    window_ = nullptr;
}

}  // namespace quillaro
