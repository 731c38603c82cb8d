/*
 * Turns the end of a take into a message and keeps it up for a limited time. When the take goes
 * from running to idle with a saved file, its path becomes either the first-take celebration or
 * the plain saved notice. Separately, the take bar reports through follow() whether it is live and
 * finished, and the time between the two goes to analytics.
 */
#include "quillaro/takes/TakeAnnouncer.h"

#include <QPointer>

#include <cmath>

#include "quillaro/core/Celebration.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/takes/FirstTakeCard.h"
#include "quillaro/takes/TakeController.h"

namespace fs = std::filesystem;

namespace quillaro {

TakeAnnouncer::TakeAnnouncer(Inputs inputs, QObject* parent)
    : QObject(parent), in_(std::move(inputs)), phase_(in_.take->phase()) {
    // The expiry timers and the live clock use the timeline unchecked, so a default has to be in
    // place first.
    if (!in_.timeline) in_.timeline = Timeline::system();
    connect(in_.take, &TakeStatus::phaseChanged, this, [this] {
        const TakePhase from = phase_;
        phase_ = in_.take->phase();
        if (from != phase_) takeEnded(from, phase_);
    });
}

void TakeAnnouncer::takeEnded(const TakePhase& from, const TakePhase& to) {
    // A take that passes through another phase between running and idle is not announced.
    if (!std::holds_alternative<take_phase::Running>(from) || !std::holds_alternative<take_phase::Idle>(to)) return;
    if (in_.recorder && in_.recorder->failure()) return;
    const std::optional<fs::path>& saved = in_.take->lastSaved();
    if (!saved) return;
    announce(*saved);
}

void TakeAnnouncer::announce(const fs::path& recording) {
    // The claim is spent even when the take is not alone in its folder: no later take is
    // celebrated.
    if (in_.settings->claim(Celebration::firstTake) && FirstTakeCard::isFirstTake(recording)) {
        setFirstTake(recording);
        // Set before the signal, because the bar reads burstAt() as it handles burstStarted.
        burstAt_ = in_.timeline->uptime();
        emit burstStarted();
    } else {
        setSaved(recording);
    }
}

void TakeAnnouncer::setSaved(std::optional<fs::path> saved) {
    // Each call makes earlier timers stale: if a second save raises the number from 1 to 2, the
    // first timer still holds 1 and leaves the new path alone. Saving the same path again emits
    // nothing but restarts its lifetime.
    const std::uint64_t generation = ++savedGeneration_;
    const bool changed = saved != saved_;
    saved_ = std::move(saved);
    if (changed) emit savedChanged();
    if (!saved_) return;
    const QPointer<TakeAnnouncer> self(this);
    in_.timeline->after(savedLifetime, [self, generation] {
        if (self && self->savedGeneration_ == generation) self->setSaved(std::nullopt);
    });
}

void TakeAnnouncer::setFirstTake(std::optional<fs::path> firstTake) {
    const std::uint64_t generation = ++firstTakeGeneration_;
    const bool changed = firstTake != firstTake_;
    firstTake_ = std::move(firstTake);
    if (changed) emit firstTakeChanged();
    if (!firstTake_) return;
    const QPointer<TakeAnnouncer> self(this);
    in_.timeline->after(firstTakeLifetime, [self, generation] {
        if (self && self->firstTakeGeneration_ == generation) self->setFirstTake(std::nullopt);
    });
}

// Clearing also raises the generation, so the card's pending timer finds itself stale.
void TakeAnnouncer::dismissFirstTake() { setFirstTake(std::nullopt); }

void TakeAnnouncer::follow(bool live, bool finished) {
    // The first call only records the state, so a take already live by then starts no clock and
    // reports no reading time.
    const bool first = !live_;
    const bool liveChanged = live_ != live;
    const bool finishedChanged = finished_ != finished;
    live_ = live;
    finished_ = finished;
    if (first) return;
    // Live goes first: a stop clears the start time before the finish is looked at, so both
    // changing at once reports nothing stale.
    if (liveChanged) markLive(live);
    if (finishedChanged) readingFinished(finished);
}

void TakeAnnouncer::markLive(bool live) {
    if (live)
        liveSince_ = in_.timeline->uptime();
    else
        liveSince_.reset();
}

void TakeAnnouncer::readingFinished(bool finished) {
    if (!finished || !liveSince_ || !in_.analytics) return;
    // Whole seconds, rounded down: 61.9 is reported as 61.
    const auto seconds = std::int64_t(std::floor(in_.timeline->uptime() - *liveSince_));
    in_.analytics(TelemetryEvent::readingFinished(seconds));
}

}  // namespace quillaro
