/*
 * Gets a speech model going in the background, provided it is already installed. start() drops any
 * earlier run and launches a coroutine that sets the session's model, looks up the inventory on a
 * pool thread and then calls the session's install(). Each run has a shared Run whose cancelled
 * flag links the object to its coroutine.
 */
#include "quillaro/shell/ModelWarmUp.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechModelStore.h"

namespace quillaro {

ModelWarmUp::ModelWarmUp(CuelineSession& session, Inventory inventory, QObject* parent)
    : QObject(parent),
      session_(&session),
      inventory_(inventory ? std::move(inventory) : Inventory(ModelInventory::installedEncoders)) {}

ModelWarmUp::~ModelWarmUp() { cancel(); }

void ModelWarmUp::start(SpeechModel model) {
    cancel();
    running_ = std::make_shared<Run>();
    track(model, running_);
}

// The flag is read once, after the inventory lookup. An install that has already begun is not
// stopped by it.
void ModelWarmUp::cancel() {
    if (running_) running_->cancelled = true;
    running_.reset();
}

QCoro::Task<> ModelWarmUp::track(SpeechModel model, std::shared_ptr<Run> run) {
    const QPointer<ModelWarmUp> self(this);
    co_await warmUp(session_, model, run, inventory_);
    // The object may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self) co_return;
    // A newer start() may have put its own run here meanwhile, and that one must stay cancellable.
    if (self->running_ == run) self->running_.reset();
    emit self->finished();
}

// Takes what it needs by value, so the coroutine can outlive the object that started it.
QCoro::Task<> ModelWarmUp::warmUp(QPointer<CuelineSession> session, SpeechModel model, std::shared_ptr<const Run> run,
                                  Inventory inventory) {
    if (!session) co_return;
    session->setModel(model);
    const bool installed = co_await QtConcurrent::run([inventory = std::move(inventory), model] {
        return ModelInstallation::state(asset(model), inventory()).isInstalled();
    });
    if (!installed || run->cancelled || !session) co_return;
    co_await session->install(model);
}

}  // namespace quillaro
