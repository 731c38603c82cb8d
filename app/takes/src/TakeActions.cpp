/*
 * Starts a practice reading without recording a take, and stops whatever is under way. Practice
 * sets the model and clears the focus first, then presents and waits for the session to start.
 */
#include "quillaro/takes/TakeActions.h"

#include "quillaro/core/TelemetryTier.h"
#include "quillaro/display/CuelinePresenter.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

QCoro::Task<> TakeActions::practice() const {
    // A copy: the caller's value may be gone once the start resumes.
    const TakeActions self = *this;
    self.session->setModel(self.settings->model());
    self.session->focus(std::nullopt);
    CuelinePresenter(*self.session, *self.take, *self.controller, *self.settings, self.timeline).presentOnSeparateDisplay();
    co_await self.session->start();
    // The start can end without a running session, and then no reading is reported.
    if (!std::holds_alternative<session_phase::Running>(self.session->phase()) || !self.analytics) co_return;
    const std::optional<TelemetryTier> tier = fromRawValue<TelemetryTier>(rawValue(self.session->model()));
    // A model whose raw value matches no tier is left out of the telemetry.
    if (tier) self.analytics(TelemetryEvent::readingStarted(*tier));
}

// Before the take runs there is only a preparation or countdown to cancel; in any other phase the
// session is stopped.
void TakeActions::stop() const {
    const TakePhase& phase = take->phase();
    if (std::holds_alternative<take_phase::Preparing>(phase) || std::holds_alternative<take_phase::CountingDown>(phase)) {
        take->cancel();
        return;
    }
    session->stop();
}

}  // namespace quillaro
