#pragma once

#include <vector>

#include "quillaro/camera/ModelStateTable.h"
#include "quillaro/kit/FormSection.h"

namespace quillaro {

class CuelineSession;
class CuelineSettings;
class ModelList;

// The Speech tab's "Speech model" section: the model list over the tab's table of states.
class ModelsSection : public FormSection {
    Q_OBJECT
public:
    ModelsSection(CuelineSession& session, CuelineSettings& settings, ModelStateTable& states, QWidget* parent = nullptr);

    ModelList* list() const { return list_; }

    // The state of every model in the recogniser's model folder, read now.
    static ModelStates installStates();
    // The state of every model among these model folders, judged by each model's marker and size.
    static ModelStates installStates(const std::vector<ModelEntry>& entries);

private:
    ModelList* list_;
};

}  // namespace quillaro
