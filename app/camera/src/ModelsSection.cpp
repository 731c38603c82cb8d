/*
 * Puts the model list in a form section and works out the models' install states. The overload
 * without arguments takes the entries from ModelInventory, while the other works only from the
 * entries it is given.
 */
#include "quillaro/camera/ModelsSection.h"

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/camera/ModelList.h"
#include "quillaro/engine/SpeechModelStore.h"

namespace quillaro {

ModelsSection::ModelsSection(CuelineSession& session, CuelineSettings& settings, ModelStateTable& states,
                             QWidget* parent)
    : FormSection(CameraTexts::speechModel, parent), list_(new ModelList(session, settings, states)) {
    addRow(list_);
}

ModelStates ModelsSection::installStates() {
    return installStates(ModelInventory::installedEncoders());
}

ModelStates ModelsSection::installStates(const std::vector<ModelEntry>& entries) {
    ModelStates states;
    // Every model gets an entry, even when no installed file matches it.
    for (const SpeechModel model : allCases<SpeechModel>()) states.emplace(model, ModelInstallation::state(asset(model), entries));
    return states;
}

}  // namespace quillaro
