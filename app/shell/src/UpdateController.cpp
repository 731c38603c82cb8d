/*
 * Owns the updater, starts it and repeats its readiness to check as a signal that fires only on a
 * real change.
 */
#include "quillaro/shell/UpdateController.h"

namespace quillaro {

UpdateController::UpdateController(std::unique_ptr<Updater> updater, QObject* parent)
    : QObject(parent), updater_(std::move(updater)) {
    // Connected before `start`, so a change during the start is heard; the call after it picks up
    // the initial state.
    connect(updater_.get(), &Updater::canCheckForUpdatesChanged, this, &UpdateController::syncCanCheck);
    updater_->start();
    syncCanCheck();
}

UpdateController::~UpdateController() = default;

void UpdateController::checkForUpdates() { updater_->checkForUpdates(); }

void UpdateController::syncCanCheck() {
    const bool can = updater_->canCheckForUpdates();
    if (can == canCheck_) return;
    canCheck_ = can;
    emit canCheckChanged(can);
}

}  // namespace quillaro
