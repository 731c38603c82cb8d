// The speech model: choosing, preparing and installing it, with the download progress.

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "CuelineSessionHandle.h"
#include "quillaro/engine/CuelineSession.h"

namespace quillaro {

using namespace session_phase;

// Works in a fixed order: following stops while the old engine is still held, then the engine is
// let go, then the phase falls back to Idle so that prepare() installs again. An installation
// already under way for the old model is not cancelled here; installSteps() compares its model
// with model_ once loading ends and unloads the engine if they differ.
void CuelineSession::setModel(SpeechModel model) {
    if (model == model_) {
        return;
    }
    // Following with the old model would go on feeding an engine nobody holds any more.
    if (holds<Running>(phase_)) {
        stop();
    }
    model_ = model;
    // engine_ is emptied before unload() is called, so code that tests engine_ from here on no
    // longer finds the outgoing engine.
    if (auto old = std::exchange(engine_, nullptr)) {
        old->unload();
    }
    if (!holds<Idle>(phase_)) {
        setPhase(Idle{});
    }
    emit modelChanged();
}

// Returns at once only when an engine is held and the phase has left Idle. After a failed load
// engine_ is still null, so calling this again makes a new attempt.
QCoro::Task<> CuelineSession::prepare() {
    settle();
    if (engine_ && !holds<Idle>(phase_)) {
        co_return;
    }
    co_await install(model_);
}

// Installations form a chain: each call puts its own future in load_ and hands the one it found
// there to runInstallation(), which waits for it. With A loading, a call for B waits for A, and a
// call for C waits for B, so two loads do not overlap.
QCoro::Task<bool> CuelineSession::install(SpeechModel wanted) {
    const auto previous = load_;
    auto result = std::make_shared<QPromise<bool>>();
    result->start();
    const auto finished = result->future();
    // Must come before runInstallation(), which runs straight on until its first real wait; a call
    // made during that stretch has to find this future to queue behind.
    load_ = finished;
    runInstallation(handle_, previous, wanted, std::move(result));
    co_return co_await finished;
}

// The parameters are taken by value because they live in the coroutine's frame after the caller
// has moved on. The session is reached through the handle, since it may be gone when the previous
// installation ends; the result is then false.
QCoro::Task<> CuelineSession::runInstallation(std::shared_ptr<Handle> handle, std::optional<QFuture<bool>> previous,
                                              SpeechModel wanted, std::shared_ptr<QPromise<bool>> result) {
    if (previous) {
        co_await *previous;
    }
    bool loaded = false;
    if (CuelineSession* self = handle->session) {
        // A queued request for a model that the one before it has just installed ends here without
        // a second load.
        loaded = (self->engine_ && wanted == self->model_) ? true : co_await installSteps(handle, wanted);
    }
    result->addResult(loaded);
    result->finish();
}

// Loads an engine for the wanted model and keeps it only if that is still the chosen one. True
// means the load succeeded, not that engine_ is set.
QCoro::Task<bool> CuelineSession::installSteps(std::shared_ptr<Handle> handle, SpeechModel wanted) {
    CuelineSession* self = handle->session;
    // While following runs, the phase stays `running`: it still describes what the user sees.
    if (!holds<Running>(self->phase_)) {
        self->setPhase(Loading{});
    }
    const auto engine = self->services_.makeEngine(wanted);
    self->startDownloadWatcher(wanted);
    // The error is carried out of the catch block so that the session's existence is checked
    // before any member is touched.
    std::optional<std::string> failure;
    try {
        co_await engine->load();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The session may have been destroyed during the load, so the pointer taken before the wait is
    // read again.
    self = handle->session;
    if (self == nullptr) {
        co_return false;
    }
    if (failure) {
        self->finishInstallation(Failed{*failure});
        self->stopDownloadWatcher();
        co_return false;
    }
    // model_ may have changed during the load. If A was loading when setModel() chose B, A's
    // engine is not stored, and engine_ stays free for B.
    if (wanted == self->model_) {
        self->engine_ = engine;
        self->finishInstallation(Ready{});
        self->stopDownloadWatcher();
        co_return true;
    }
    // Another model than the chosen one: its files stay installed, its engine goes.
    co_await engine->unload();
    if ((self = handle->session) != nullptr) {
        // Ready can be set here without an engine, which is why prepare() tests engine_ as well as
        // the phase.
        self->finishInstallation(Ready{});
        self->stopDownloadWatcher();
    }
    co_return true;
}

// During a run the phase stays as it is: a failure's text is kept in failureAfterRun_, and a Ready
// outcome changes nothing.
void CuelineSession::finishInstallation(Phase outcome) {
    if (!holds<Running>(phase_)) {
        setPhase(std::move(outcome));
    } else if (auto* failed = std::get_if<Failed>(&outcome)) {
        failureAfterRun_ = failed->text;
    }
}

void CuelineSession::startDownloadWatcher(SpeechModel wanted) {
    const auto folder = services_.modelsDirectory();
    if (!folder) {
        return;
    }
    // The raised number makes any earlier watcher outdated, so only the newest one writes
    // download_.
    runDownloadWatcher(handle_, ++watcher_, *folder, approximateDownloadBytes(wanted));
}

void CuelineSession::stopDownloadWatcher() {
    // The watcher is not interrupted; it finds its number outdated at its next check and ends by
    // itself.
    ++watcher_;
    assign(download_, std::optional<ModelDownloadProgress>(), &CuelineSession::downloadChanged);
}

QCoro::Task<> CuelineSession::runDownloadWatcher(std::shared_ptr<Handle> handle, std::uint64_t watcher,
                                                 std::filesystem::path folder, std::int64_t expected) {
    // Copied out before the first wait, as the session may not exist afterwards.
    const auto timeline = handle->session->services_.timeline;
    const auto size = handle->session->services_.folderSize;
    // Walking a big folder must not hold up the main thread.
    auto measure = [size, folder] { return QtConcurrent::run([size, folder] { return size(folder); }); };
    const auto isCurrent = [&] { return handle->session != nullptr && handle->session->watcher_ == watcher; };

    // Growth is counted from this size, so models already in the folder do not count: a folder
    // going from 500 MB to 620 MB reports 120 MB.
    const std::int64_t startSize = co_await measure();
    while (isCurrent()) {
        const std::int64_t growth = co_await measure() - startSize;
        // Checked again because the session may have gone, or another watcher taken over, while
        // the folder was being measured.
        if (!isCurrent()) {
            co_return;
        }
        CuelineSession* self = handle->session;
        self->assign(self->download_,
                     growth > progressThreshold ? std::optional(ModelDownloadProgress{growth, expected}) : std::nullopt,
                     &CuelineSession::downloadChanged);
        co_await timeline->sleep(watcherPeriod);
    }
}

}  // namespace quillaro
