/*
 * Starts the warm-up of the chosen model after the main window first shows, and again when the
 * choice changes. The warm-up object belongs to the window and is the context of the connections,
 * which end with it.
 */
#include "WarmUpWiring.h"

#include <QPointer>
#include <QTimer>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/ModelWarmUp.h"

namespace quillaro {

void warmUpModel(CuelineApp& app, MainWindow& window) {
    auto* warmUp = new ModelWarmUp(app.session(), {}, &window);
    const QPointer<CuelineSettings> settings(&app.settings());
    const auto start = [warmUp, settings] {
        if (settings) warmUp->start(settings->model());
    };
    // After the launch work, which also waits for the first paint.
    QObject::connect(&window, &MainWindow::firstShown, warmUp, [warmUp, settings, start] {
        QTimer::singleShot(0, warmUp, start);
        // Connected only now, so a change before the first showing starts nothing early; the first
        // start reads the model current by then.
        if (settings) QObject::connect(settings, &CuelineSettings::modelChanged, warmUp, start);
    });
}

}  // namespace quillaro
