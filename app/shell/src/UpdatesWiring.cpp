/*
 * Connects updates to the application and its main window. One function builds the controller from
 * the application's services, the other listens for finished checks and opens the dialog for them.
 * Without update settings there is no controller, and the second function then does nothing.
 */
#include "UpdatesWiring.h"

#include <QPointer>

#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/UpdateController.h"
#include "quillaro/shell/UpdateDialog.h"

#ifndef QUILLARO_VERSION
// A build without a version counts as 0, so a release with any part above zero is newer.
#define QUILLARO_VERSION "0"
#endif

namespace quillaro {

std::unique_ptr<UpdateController> makeUpdateController(const CuelineApp::Services& services) {
    if (!services.updateSettings) return nullptr;
    Updater::Services client;
    client.defaults = services.defaults;
    client.timeline = services.session.timeline;
    client.clock = services.clock;
    client.timeout = services.updateTimeout;
    client.currentVersion = QUILLARO_VERSION;
    return std::make_unique<UpdateController>(std::make_unique<Updater>(*services.updateSettings, std::move(client)));
}

void presentUpdates(CuelineApp& app, MainWindow& window) {
    UpdateController* updates = app.updates();
    if (!updates) return;
    // The closure's copies are const when it runs, so the current dialog sits behind a shared
    // pointer it can write through. The QPointer inside clears itself when the dialog is deleted.
    auto shown = std::make_shared<QPointer<UpdateDialog>>();
    QPointer<MainWindow> owner(&window);
    QObject::connect(&updates->updater(), &Updater::checkFinished, &window,
                     [shown, owner](const UpdateOutcome& outcome, bool userInitiated) {
                         // A background check stays silent unless it found an update; a check the
                         // user asked for reports failures and "up to date" as well.
                         if (!owner || (!userInitiated && !std::holds_alternative<UpdateAvailable>(outcome))) return;
                         // Closing also deletes the earlier dialog, through the attribute set
                         // below.
                         if (*shown) (*shown)->close();
                         auto* dialog = new UpdateDialog(outcome, owner);
                         dialog->setAttribute(Qt::WA_DeleteOnClose);
                         *shown = dialog;
                         dialog->show();
                     });
}

}  // namespace quillaro
