/*
 * Makes the display controller and ties it to three things: the end of a take, the exclusive
 * display setting and the factory for its panels.
 */
#include "DisplayWiring.h"

#include <QPointer>

#include "quillaro/display/ControllerPanel.h"
#include "quillaro/display/ControllerPanelView.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/FileReveal.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

std::unique_ptr<CuelineDisplayController> makeDisplayController(CuelineApp& app, DisplaySystem& system,
                                                                 std::shared_ptr<Timeline> timeline) {
    auto controller = std::make_unique<CuelineDisplayController>(system);
    const QPointer<CuelineDisplayController> weak(controller.get());
    // This callback is kept by the take controller, which may outlast the display controller; the
    // weak pointer then makes it do nothing.
    app.takes().setOnStopped([weak] {
        if (weak) weak->dismiss();
    });
    // Taking the screen over or not applies to the cue window that is up, as every display setting does.
    CuelineSettings& settings = app.settings();
    // With the controller as context, the connection ends when it is destroyed, so weak needs no
    // check here.
    QObject::connect(&settings, &CuelineSettings::exclusiveDisplayChanged, controller.get(),
                     [weak, &settings] { weak->setExclusive(settings.exclusiveDisplay()); });
    // The factory refers to the application by reference, so the application must outlive every
    // call to it. The timeline is copied as a shared pointer and stays alive with the factory.
    controller->setMakePanel([&app, timeline]() -> std::unique_ptr<ControllerPanelWindow> {
        const QPointer<Analytics> analytics(&app.analytics());
        PanelActions actions{&app.session(), &app.takes(), &app.settings(), [analytics](const TelemetryEvent& event) {
                                 // An event sent after the analytics are gone is dropped.
                                 if (analytics) analytics->capture(event);
                             }};
        ControllerPanelView::Services services{timeline, SystemClock::shared(), [](const std::filesystem::path& file) {
                                                   FileReveal().reveal({file});
                                               }};
        return std::make_unique<ControllerPanel>(std::make_unique<ControllerPanelView>(
            app.session(), app.takes(), app.settings(), std::move(actions), std::move(services)));
    });
    return controller;
}

}  // namespace quillaro
