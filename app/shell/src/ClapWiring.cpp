/*
 * Builds the clap control from the application's objects and tells it when to decide again whether
 * to listen. Both functions hold their targets weakly, so a late callback finds null instead of a
 * destroyed object.
 */
#include "ClapWiring.h"

#include <QPointer>

#include "quillaro/camera/ClapControl.h"
#include "quillaro/display/CuelinePresenter.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/ClapListener.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

// The presenter below dereferences the session, takes, display controller and settings, so all
// four must exist before this is called.
std::unique_ptr<ClapControl> makeClapControl(CuelineApp& app) {
    const QPointer<TakeController> take(&app.takes());
    // The stores it shows are the application's, which outlive the clap control.
    const CuelinePresenter presenter = app.presenter();
    return std::make_unique<ClapControl>(std::make_unique<ClapListener>(app.tap()),
                                         std::make_unique<ControllerClapTake>(app.takes()), app.settings(),
                                         [take, presenter] {
                                             // The cue display is asked for first and the take
                                             // starts after it.
                                             presenter.presentOnSeparateDisplay();
                                             if (take) take->start();
                                         });
}

void watchClaps(CuelineApp& app, MainWindow& window) {
    const QPointer<ClapControl> claps(&app.claps());
    const auto update = [claps] {
        if (claps) claps->update();
    };
    CuelineSettings& settings = app.settings();
    // Nothing is updated at once; the first signal does it. With the window as context, all four
    // connections end when it is destroyed.
    QObject::connect(&window, &MainWindow::firstShown, &window, update);
    QObject::connect(&settings, &CuelineSettings::clapToStartAndStopChanged, &window, update);
    QObject::connect(&settings, &CuelineSettings::showCameraChanged, &window, update);
    QObject::connect(&settings, &CuelineSettings::showSoundChanged, &window, update);
}

}  // namespace quillaro
