#pragma once

#include <QObject>

#include <map>

#include "quillaro/core/ModelInstallation.h"
#include "quillaro/engine/SpeechModel.h"

namespace quillaro {

using ModelStates = std::map<SpeechModel, ModelInstallState>;

// The install state of each speech model as a host view keeps it: filled by the host when it
// appears, written again by the model list after each download. Main thread only.
class ModelStateTable : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const ModelStates& states() const { return states_; }
    // A model without an entry counts as missing.
    ModelInstallState state(SpeechModel model) const;
    void setStates(ModelStates states);

signals:
    void statesChanged();

private:
    ModelStates states_;
};

}  // namespace quillaro
