/*
 * Carries out the control panel's actions on the session and the take. Practice sets the model,
 * starts the session and reports the reading once it runs, while record and stop act through the
 * take.
 */
#include "quillaro/display/PanelActions.h"

#include "quillaro/core/TelemetryTier.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/display/TakeStatus.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechModel.h"

namespace quillaro {

namespace {

// The stores by value, so that the task outlives the panel that started it.
QCoro::Task<> practise(PanelActions actions) {
    if (!actions.session || !actions.settings) co_return;
    actions.session->setModel(actions.settings->model());
    co_await actions.session->start();
    // Other code can run during the await, so the session and its phase are checked afresh before
    // anything is reported.
    if (!actions.session) co_return;
    if (!std::holds_alternative<session_phase::Running>(actions.session->phase())) co_return;
    // A model whose raw value matches no tier sends no event.
    const std::optional<TelemetryTier> tier = fromRawValue<TelemetryTier>(rawValue(actions.session->model()));
    if (actions.capture && tier) actions.capture(TelemetryEvent::readingStarted(*tier));
}

}  // namespace

QCoro::Task<> PanelActions::practice() const { return practise(*this); }

void PanelActions::record() const {
    if (take) take->start();
}

void PanelActions::stop() const {
    if (!take) return;
    // PanelRules decides from the take's phase whether stop toggles the take or ends the session.
    if (PanelRules::stopEffect(take->phase()) == PanelRules::StopEffect::toggleTake) {
        take->toggle();
    } else if (session) {
        session->stop();
    }
}

}  // namespace quillaro
