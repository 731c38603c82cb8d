#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

#include "quillaro/core/ModelInstallation.h"
#include "quillaro/engine/SpeechModel.h"

namespace quillaro {

class CuelineSession;

// Loads the chosen speech model into the session ahead of the first reading, but only when its
// files are already installed; it never downloads. The session takes the model at once either
// way. The install check reads the model folder off the main thread; a warm-up cancelled
// meanwhile loads nothing. Main thread only.
class ModelWarmUp : public QObject {
    Q_OBJECT
public:
    using Inventory = std::function<std::vector<ModelEntry>()>;

    explicit ModelWarmUp(CuelineSession& session, Inventory inventory = {}, QObject* parent = nullptr);
    ~ModelWarmUp() override;

    // Cancels the running warm-up and starts one for the model.
    void start(SpeechModel model);
    void cancel();
    bool isRunning() const { return running_ != nullptr; }

    struct Run {
        bool cancelled = false;
    };
    // One warm-up: sets the model, checks, and loads unless cancelled meanwhile.
    static QCoro::Task<> warmUp(QPointer<CuelineSession> session, SpeechModel model, std::shared_ptr<const Run> run,
                                Inventory inventory);

signals:
    // A warm-up ended: loaded, not installed, or cancelled.
    void finished();

private:
    QCoro::Task<> track(SpeechModel model, std::shared_ptr<Run> run);

    QPointer<CuelineSession> session_;
    Inventory inventory_;
    std::shared_ptr<Run> running_;
};

}  // namespace quillaro
