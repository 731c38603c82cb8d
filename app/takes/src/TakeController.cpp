/*
 * Moves a take through its phases, from idle by way of preparing and counting down to running,
 * then back to idle or to failed. start() launches run() with a fresh task, stop() and restart()
 * both go through finish(), and cancel() drops straight to idle. Phase and task handles are the
 * shared state: the phase decides which calls have an effect, and the task carries the
 * cancellation to the coroutine. Setters built on assign() emit only when a value differs.
 */
#include "quillaro/takes/TakeController.h"

#include <QPointer>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/kit/Motion.h"

namespace quillaro {

namespace {

// The field is written before the signal goes out, so a slot that reads the controller back sees
// the new value.
template <class T, class Signal>
void assign(TakeController& controller, T& field, T value, Signal changed) {
    if (field == value) return;
    field = std::move(value);
    emit(controller.*changed)();
}

template <class Case>
bool holds(const TakePhase& phase) {
    return std::holds_alternative<Case>(phase);
}

}  // namespace

// Without a timeline or clock in the services the system ones step in. The phone and capture
// services may be missing, and their users test for them first.
TakeController::TakeController(CuelineSession& session, CameraFeed& camera, Recorder& recorder,
                               CuelineSettings& settings, Closures closures, Services services, QObject* parent)
    : TakeStatus(parent),
      session_(session),
      camera_(camera),
      recorder_(recorder),
      settings_(settings),
      closures_(std::move(closures)),
      capture_(std::move(services.capture)),
      phone_(services.phone),
      timeline_(services.timeline ? std::move(services.timeline) : Timeline::system()),
      clock_(services.clock ? std::move(services.clock) : SystemClock::shared()) {}

TakeController::~TakeController() {
    // The coroutines still suspended find the controller gone and end.
    if (run_) run_->cancel();
    if (marking_) marking_->cancel();
}

void TakeController::setPhase(Phase phase) { assign(*this, phase_, std::move(phase), &TakeController::phaseChanged); }
// Only a failed phase returns to idle, so dismissing an old failure never disturbs a take under
// way.
void TakeController::dismissFailure() {
    recorder_.dismissFailure();
    if (holds<take_phase::Failed>(phase_)) setPhase(take_phase::Idle{});
}
void TakeController::setPreviewHidden(bool hidden) {
    // The preview comes and goes with the spring, or the Reduce Motion ease-out.
    withMotion(Motion::standard(),
               [&] { assign(*this, previewHidden_, hidden, &TakeController::previewHiddenChanged); });
}
void TakeController::setStartedAt(std::optional<Date> at) {
    assign(*this, startedAt_, at, &TakeController::startedAtChanged);
}
void TakeController::setLastSaved(std::optional<std::filesystem::path> file) {
    assign(*this, lastSaved_, std::move(file), &TakeController::lastSavedChanged);
}
void TakeController::setRecordingChapter(std::optional<std::string> chapter) {
    assign(*this, recordingChapter_, std::move(chapter), &TakeController::recordingChapterChanged);
}
void TakeController::setPhoneTake(std::optional<Uuid> take) {
    assign(*this, phoneTake_, take, &TakeController::phoneTakeChanged);
}
// Unlike the other setters this one does not compare: setting a marker emits even for an equal
// one, and only clearing an already empty marker is silent.
void TakeController::setMarker(std::optional<ChapterMarker> marker) {
    if (!marker && !marker_) return;
    marker_ = std::move(marker);
    emit markerChanged();
}

bool TakeController::usesPhone() const { return settings_.phoneCameraID().has_value() && phone_ != nullptr; }

void TakeController::start() {
    if (!holds<take_phase::Idle>(phase_) && !holds<take_phase::Failed>(phase_)) return;
    setPhase(take_phase::Preparing{});
    auto task = std::make_shared<TakeTask>();
    // cancel() and finish() reset run_ but leave lastRun_, so a run still winding down is found
    // here and passed on to the new one.
    auto previous = lastRun_ && !lastRun_->hasEnded() ? lastRun_ : nullptr;
    run_ = task;
    lastRun_ = task;
    run(std::move(task), std::move(previous));
}

void TakeController::toggle() {
    if (holds<take_phase::Running>(phase_)) {
        stop();
    } else if (holds<take_phase::Preparing>(phase_) || holds<take_phase::CountingDown>(phase_)) {
        cancel();
    } else {
        start();
    }
}

// The recorder is not touched here, so this suits the phases before recording, which is where
// toggle() uses it.
void TakeController::cancel() {
    if (run_) run_->cancel();
    run_.reset();
    setPhase(take_phase::Idle{});
    session_.focus(std::nullopt);
    revealPreview();
}

QCoro::Task<> TakeController::stop() { return finish(std::nullopt, false); }

QCoro::Task<> TakeController::stop(double cutAt) { return finish(cutAt, false); }

QCoro::Task<> TakeController::restart(int chapter) {
    const QPointer<TakeController> self(this);
    co_await finish(std::nullopt, true);
    // finish() may have ended in a failure, returned at once because another stop was busy, or let
    // a new take begin while it awaited. In those cases the phase is not idle and no restart
    // follows.
    if (!self || !holds<take_phase::Idle>(phase_)) co_return;
    session_.focus(chapter);
    start();
}

void TakeController::togglePreview() {
    if (holds<take_phase::Running>(phase_)) setPreviewHidden(!previewHidden_);
}

// Has no phase check, unlike togglePreview(), because finish() and cancel() call it once the phase
// has already left running.
void TakeController::revealPreview() {
    if (previewHidden_) setPreviewHidden(false);
}

bool TakeController::isRecording() const { return holds<take_phase::Running>(phase_); }

TakeBarMode TakeController::barMode(const CuelineSession& session) const {
    TakeBarInputs inputs;
    inputs.preparingTake = holds<take_phase::Preparing>(phase_);
    if (const auto* counting = std::get_if<take_phase::CountingDown>(&phase_)) inputs.countdown = counting->seconds;
    inputs.recording = holds<take_phase::Running>(phase_);
    inputs.startingPractice = session.isStarting();
    inputs.following = std::holds_alternative<session_phase::Running>(session.phase());
    return TakeBarMode::resolve(inputs);
}

}  // namespace quillaro
