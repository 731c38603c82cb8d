/*
 * Starts and stops the presentation on the display picked from the settings and the connected
 * screens, and gives the controller a factory for the canvas to show. It holds plain pointers to
 * the session, take, controller and settings, which must outlive it and its copies; only the
 * timeline is shared.
 */
#include "quillaro/display/CuelinePresenter.h"

#include "quillaro/display/CuelineCanvas.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/DisplaySystem.h"

namespace quillaro {

CuelinePresenter::CuelinePresenter(CuelineSession& session, TakeStatus& take, CuelineDisplayController& controller,
                                   CuelineSettings& settings, std::shared_ptr<Timeline> timeline)
    : session_(&session), take_(&take), controller_(&controller), settings_(&settings), timeline_(std::move(timeline)) {}

std::optional<DisplayTarget> CuelinePresenter::preferred() const {
    return DisplaySelector::preferred(controller_->displays(), settings_->targetDisplay());
}

void CuelinePresenter::presentOnSeparateDisplay() const {
    const auto working = controller_->system().workingScreen();
    const auto target = preferred();
    // This method only starts: with a presentation running, toggle would end it.
    if (!target || controller_->isPresenting()) return;
    // On the screen the user works on, the cue display stays in the editor window.
    if (working && *working == target->id) return;
    toggle();
}

void CuelinePresenter::toggle() const {
    if (controller_->isPresenting()) {
        controller_->dismiss();
        return;
    }
    const auto target = preferred();
    if (!target) return;
    // The controller keeps the factory and calls it again when the window mode changes, perhaps
    // after this presenter is gone, so the lambda captures a copy instead of this.
    const CuelinePresenter presenter = *this;
    controller_->present(*target, settings_->exclusiveDisplay(), [presenter] { return presenter.makeContent(); });
}

std::unique_ptr<QWidget> CuelinePresenter::makeContent() const {
    return std::make_unique<CuelineCanvas>(*session_, *settings_, *take_, timeline_,
                                           CuelineCanvas::Options{true, 10, 26});
}

}  // namespace quillaro
