#include "DisplayWiring.h"

#include <QPointer>

#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

std::unique_ptr<CuelineDisplayController> makeDisplayController(CuelineApp& app, DisplaySystem& system) {
    auto controller = std::make_unique<CuelineDisplayController>(system);
    const QPointer<CuelineDisplayController> weak(controller.get());
    app.takes().setOnStopped([weak] {
        if (weak) weak->dismiss();
    });
    return controller;
}

}  // namespace quillaro
