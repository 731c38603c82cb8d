// The start sequence of a take: checks, speech, the countdown, the recording and following.

#include <QPointer>

#include "quillaro/core/Countdown.h"
#include "quillaro/core/CutoutName.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/link/LinkClock.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

QCoro::Task<> TakeController::run(std::shared_ptr<TakeTask> task, std::shared_ptr<TakeTask> previous) {
    // A start abandoned after its countdown may still be taking down what it started.
    if (previous) co_await previous->ending();
    co_await startSteps(task);
    task->end();
}

QCoro::Task<> TakeController::startSteps(std::shared_ptr<TakeTask> task) {
    const QPointer<TakeController> self(this);
    if (!self || task->isCancelled()) co_return;
    if (auto reason = preflight()) {
        setPhase(take_phase::Failed{std::move(*reason)});
        co_return;
    }
    if (task->isCancelled()) co_return;

    // A practice under way gives way to the take the presenter asked for.
    if (std::holds_alternative<session_phase::Running>(session_.phase())) session_.stop();
    session_.setModel(settings_.model());
    co_await session_.prepare();
    if (!self || task->isCancelled()) co_return;
    if (const auto* failed = std::get_if<session_phase::Failed>(&session_.phase())) {
        setPhase(take_phase::Failed{failed->text});
        co_return;
    }
    if (!std::holds_alternative<session_phase::Ready>(session_.phase())) {
        setPhase(take_phase::Failed{std::string(takeText::speechNotPrepared)});
        co_return;
    }

    if (!co_await countDown(task)) co_return;
    if (!self) co_return;

    const std::optional<RecordedScript> script = takeScript(closures_.script ? closures_.script() : std::nullopt);
    setRecordingChapter(session_.chapter() ? std::optional<std::string>(session_.chapter()->title()) : std::nullopt);

    // The take records the microphone the presenter chose. Following moves the tap there when it
    // starts, after the recording has taken the tap's format: a recording begun on another
    // input would keep none of the chosen one's sound.
    try {
        session_.tap().use(session_.preferredInput());
    } catch (const std::exception&) {
        // The recorder reports the microphone that cannot record.
    }
    if (usesPhone()) {
        const bool started = co_await startPhoneTake(script, task);
        if (!self) co_return;
        if (!started) {
            setRecordingChapter(std::nullopt);
            co_return;
        }
        if (task->isCancelled()) co_return co_await unwind(true);
    } else {
        startRecording(script);
        if (recorder_.failure()) {
            setPhase(take_phase::Failed{*recorder_.failure()});
            setRecordingChapter(std::nullopt);
            co_return;
        }
    }

    startMarking(now());
    co_await session_.start();
    if (!self) co_return;
    if (task->isCancelled()) co_return co_await unwind(true);
    if (const auto* failed = std::get_if<session_phase::Failed>(&session_.phase())) {
        const std::string message = failed->text;
        co_await unwind(false);
        if (self) setPhase(take_phase::Failed{message});
        co_return;
    }

    setPhase(take_phase::Running{});
    setStartedAt(now());
    if (settings_.hidePreviewWhileRecording() && settings_.effectiveRecordingMode() == RecordingMode::cameraAndSound) {
        setPreviewHidden(true);
    }
}

std::optional<std::string> TakeController::preflight() {
    const auto& folder = settings_.recordingsFolder();
    if (usesPhone()) {
        if (auto reason = phone_->notReadyReason()) return reason;
        return recorder_.precheckSound(folder);
    }
    switch (settings_.effectiveRecordingMode()) {
    case RecordingMode::cameraAndSound:
        // Opened again even while it runs: a failure the feed still holds gets a new try.
        camera_.start(settings_.cameraDeviceID());
        if (camera_.failure()) return camera_.failure();
        return recorder_.precheck(folder);
    case RecordingMode::soundOnly:
        return recorder_.precheckSound(folder);
    case RecordingMode::nothing:
        return std::nullopt;
    }
    return std::nullopt;
}

QCoro::Task<bool> TakeController::countDown(std::shared_ptr<TakeTask> task) {
    const QPointer<TakeController> self(this);
    const std::shared_ptr<Timeline> timeline = timeline_;
    const Countdown countdown(Countdown::standard, now());
    for (;;) {
        if (!self || task->isCancelled()) co_return false;
        const int left = countdown.remaining(now());
        if (left == 0) co_return true;
        setPhase(take_phase::CountingDown{left});
        co_await timeline->sleep(tick);
    }
}

std::optional<RecordedScript> TakeController::takeScript(std::optional<RecordedScript> script) const {
    return RecordedScript::forFocus(std::move(script), session_.chapter());
}

void TakeController::startRecording(const std::optional<RecordedScript>& script) {
    const auto name = script ? std::optional<std::string>(script->name) : std::nullopt;
    switch (settings_.effectiveRecordingMode()) {
    case RecordingMode::cameraAndSound:
        recorder_.start(settings_.recordingsFolder(), name, now());
        break;
    case RecordingMode::soundOnly:
        recorder_.startSound(settings_.recordingsFolder(), name, now());
        break;
    case RecordingMode::nothing:
        break;
    }
}

QCoro::Task<> TakeController::unwind(bool discard) {
    const QPointer<TakeController> self(this);
    stopMarking();
    session_.stop();
    setRecordingChapter(std::nullopt);
    if (phoneTake_ && phone_) {
        const Uuid take = *phoneTake_;
        // Cleared first, so that no stop meanwhile finishes this take as a phone take.
        setPhoneTake(std::nullopt);
        co_await phone_->stopTake(take, LinkClock::now());
        if (!self) co_return;
    }
    if (!recorder_.isRecording()) co_return;
    co_await recorder_.stop();
    if (self && discard) discardRecording();
}

// A cancelled take leaves nothing behind: neither its file nor the failure of a file too short to
// keep.
void TakeController::discardRecording() {
    if (const auto& file = recorder_.lastRecording()) {
        std::error_code ignored;
        std::filesystem::remove(*file, ignored);
        std::filesystem::remove(CutoutName::file(*file), ignored);
    }
    recorder_.dismissFailure();
}

}  // namespace quillaro
