/*
 * Keeps the last known install state of each model and signals listeners when a different set
 * arrives.
 */
#include "quillaro/camera/ModelStateTable.h"

namespace quillaro {

ModelInstallState ModelStateTable::state(SpeechModel model) const {
    const auto found = states_.find(model);
    // A model without an entry counts as missing, so reading before the first setStates works.
    return found == states_.end() ? ModelInstallState{ModelInstallState::Missing{}} : found->second;
}

void ModelStateTable::setStates(ModelStates states) {
    if (states == states_) return;
    states_ = std::move(states);
    emit statesChanged();
}

}  // namespace quillaro
