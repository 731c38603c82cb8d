/*
 * Builds the take controller and the sidebar's list of takes from the application's stores. The
 * controller gets closures that look up the script, refresh the recordings and pass on usage
 * events. They hold the stores through QPointer, so a call that comes after a store is destroyed
 * does nothing.
 */
#include "TakesWiring.h"

#include <QPointer>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/takes/SidebarTakes.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

std::unique_ptr<TakeController> makeTakeController(CuelineApp& app, std::shared_ptr<Timeline> timeline) {
    const QPointer<LibraryStore> store(&app.store());
    const QPointer<CuelineSettings> settings(&app.settings());
    const QPointer<Analytics> analytics(&app.analytics());

    TakeController::Closures closures;
    closures.script = [store]() -> std::optional<RecordedScript> {
        if (!store) return std::nullopt;
        const std::optional<ScriptItem> item = store->selectedItem();
        // A recording is tied to a script only if one is selected, it is no folder and it has an
        // identity; otherwise the take has no script.
        if (!item || item->isFolder()) return std::nullopt;
        const std::optional<std::string> identity = store->identity(*item);
        if (!identity) return std::nullopt;
        return RecordedScript{item->name, *identity};
    };
    closures.onFinish = [store, settings]() -> QCoro::Task<> {
        if (!store || !settings) co_return;
        // The folder is read when the take finishes, so a folder chosen in the meantime is the one
        // refreshed.
        co_await store->refreshRecordings(settings->recordingsFolder());
    };
    closures.onStopped = [] {};

    TakeController::Services services;
    services.capture = [analytics](const TelemetryEvent& event) {
        if (analytics) analytics->capture(event);
    };
    services.phone = &app.phoneCamera();
    services.timeline = std::move(timeline);
    return std::make_unique<TakeController>(app.session(), app.camera(), app.recorder(), app.settings(),
                                            std::move(closures), std::move(services));
}

SidebarTakes* makeTakesList(CuelineApp& app) {
    // The phone comes from the take controller, which must therefore exist before this list is
    // made.
    return new SidebarTakes(app.store(), app.takes().phone(), SidebarTakes::Services{});
}

}  // namespace quillaro
