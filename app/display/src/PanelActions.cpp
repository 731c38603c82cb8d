#include "quillaro/display/PanelActions.h"

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/display/TakeStatus.h"
#include "quillaro/engine/CuelineSession.h"

namespace quillaro {

namespace {

TelemetryTier tier(SpeechModel model) {
    switch (model) {
    case SpeechModel::lowLatency: return TelemetryTier::lowLatency;
    case SpeechModel::accurate: return TelemetryTier::accurate;
    case SpeechModel::balanced: break;
    }
    return TelemetryTier::balanced;
}

// The stores by value, so that the task outlives the panel that started it.
QCoro::Task<> practise(PanelActions actions) {
    if (!actions.session || !actions.settings) co_return;
    actions.session->setModel(actions.settings->model());
    co_await actions.session->start();
    if (!actions.session || !actions.settings) co_return;
    if (!std::holds_alternative<session_phase::Running>(actions.session->phase())) co_return;
    if (actions.capture) actions.capture(TelemetryEvent::readingStarted(tier(actions.settings->model())));
}

}  // namespace

QCoro::Task<> PanelActions::practice() const { return practise(*this); }

void PanelActions::record() const {
    if (take) take->start();
}

void PanelActions::stop() const {
    if (!take) return;
    if (PanelRules::stopEffect(take->phase()) == PanelRules::StopEffect::toggleTake) {
        take->toggle();
    } else if (session) {
        session->stop();
    }
}

}  // namespace quillaro
