// Following the voice: start, partial transcripts and the ticker.

#include <QCoreApplication>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cstdlib>

#include "CuelineSessionHandle.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/TickCadence.h"

namespace quillaro {

using namespace session_phase;

QCoro::Task<> CuelineSession::start() {
    settle();
    const auto handle = handle_;
    // A stop() while the model is prepared ends this start: the microphone stays closed.
    const auto stops = run_;
    assign(isStarting_, true, &CuelineSession::isStartingChanged);
    if (!engine_) {
        co_await prepare();
        if (handle->session == nullptr) {
            co_return;
        }
        if (run_ != stops) {
            assign(isStarting_, false, &CuelineSession::isStartingChanged);
            co_return;
        }
    }
    // A failure that left the engine loaded (a refused microphone, an input that could not
    // record) may be tried again once the user has mended it.
    if (!engine_ || !(holds<Ready>(phase_) || holds<Failed>(phase_))) {
        assign(isStarting_, false, &CuelineSession::isStartingChanged);
        co_return;
    }
    assign(microphone_, services_.requestMicrophoneAccess(), &CuelineSession::microphoneChanged);
    if (microphone_ != MicrophoneAccess::authorized) {
        setPhase(Failed{summary(microphone_, CaptureKind::microphone)});
        assign(isStarting_, false, &CuelineSession::isStartingChanged);
        co_return;
    }

    const auto engine = engine_;
    const auto run = ++run_;
    auto onPartial = [handle, run](const std::string& transcript) {
        // The application object lives on the main thread as long as the process does.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [handle, run, transcript] {
                if (handle->session != nullptr) {
                    handle->session->handlePartial(transcript, run);
                }
            },
            Qt::QueuedConnection);
    };
    // The recogniser favours the words from the cursor on; told first, it builds that model once.
    engine->setCursor(std::max(cursor_, 0));
    co_await engine->useScript(script_.text());
    co_await engine->start(processingInterval, std::move(onPartial));
    CuelineSession* self = handle->session;
    if (self == nullptr) {
        co_return;
    }
    // Stopped, restarted or given another model while the engine started: this start is over.
    if (self->run_ != run || self->engine_ != engine) {
        if (self->engine_ != engine) {
            engine->stop();
        }
        self->assign(self->isStarting_, false, &CuelineSession::isStartingChanged);
        co_return;
    }
    try {
        tap_.use(preferredInput_);
        addSpeechSink();
    } catch (const std::exception& error) {
        setPhase(Failed{error.what()});
        assign(isStarting_, false, &CuelineSession::isStartingChanged);
        co_return;
    }
    failureAfterRun_.reset();
    lastPlacedAt_ = services_.timeline->uptime();
    setPhase(Running{});
    startTicker();
    assign(isStarting_, false, &CuelineSession::isStartingChanged);
}

void CuelineSession::addSpeechSink() {
    // The recogniser adapts to each microphone's reader separately; the system's default input
    // counts as one microphone.
    engine_->useMicrophone(tap_.deviceUID().value_or("default"));
    // The sink holds the engine it started with: one dropped by a change of model keeps hearing
    // sound until the sink goes.
    tap_.addSink(sinkName, [engine = engine_](const DetachedAudioBuffer& buffer, const AudioTime&) {
        engine->append(buffer);
    });
}

void CuelineSession::handlePartial(const std::string& transcript, std::uint64_t run) {
    if (run != run_) {
        return;
    }
    const auto words = tail_.words(transcript);
    const int before = aligner_.cursor();
    auto alignment = aligner_.observe(words);
    if (alignment && !accepts(words, *alignment, before)) {
        aligner_.seek(before);
        return;
    }
    if (!alignment) {
        alignment = relock(words);
    }
    if (!alignment) {
        return;
    }
    leap_.reset();
    if (alignment->tokenIndex != cursor_) {
        assign(cursor_, alignment->tokenIndex, &CuelineSession::cursorChanged);
        if (engine_) {
            engine_->setCursor(cursor_);
        }
    }
    lastMatchTime_ = services_.timeline->uptime();
    lastPlacedAt_ = lastMatchTime_;
    resumeFollowing();
    setSpeaking(true);
    scroll_.anchor(alignment->tokenIndex, services_.timeline->uptime());
}

bool CuelineSession::accepts(const std::vector<std::string>& words, const Alignment& alignment, int before) {
    const int placed = alignment.tokenIndex;
    // Near the script's start a place is scored on the few script words lying before it, not on
    // all the heard ones: a transcript ending "... beat is the" fits "Here is the" well however
    // misheard the rest, and a heard "the" alone fits a script opening with it fully. A reader
    // past such a place is sent back to it only for the script's own words from its start.
    if (placed < before && placed + 1 < alignerTuning().tailLength) {
        if (placed == 0) {
            return false;
        }
        const auto fit = aligner_.fitEverywhere(words, 1 - relockTie);
        if (placed + 1 < fit.tailTokens && fit.scores[static_cast<std::size_t>(placed)] < 1 - relockTie) {
            return false;
        }
    }
    // A few misheard words (an ad-lib heard as a phrase further on) can fit a place far ahead
    // well enough for the aligner though not for a re-lock. While the reader is being followed,
    // they are shown there once the next word goes on from it, so a mishearing the next words
    // contradict never carries the cursor away and back; a reader not placed for longer than the
    // silence limit has most likely moved on, and is shown there at once.
    const int ahead = placed - cursor_ - 1;
    const double fit = alignment.confidence + alignerTuning().forwardPenalty * ahead;
    const bool followed = lastPlacedAt_ && services_.timeline->uptime() - *lastPlacedAt_ <= silenceLimit;
    if (ahead > leapTokens && fit < relockScore && followed &&
        !(leap_ && placed > *leap_ && placed <= *leap_ + 1 + leapTokens)) {
        leap_ = placed;
        return false;
    }
    return true;
}

std::optional<Alignment> CuelineSession::relock(const std::vector<std::string>& words) {
    // The aligner only looks near its cursor, so a reader who got further away than its window
    // (while the recogniser heard nothing useful, or after a long skip) would never be found.
    if (!lastPlacedAt_ || services_.timeline->uptime() - *lastPlacedAt_ < relockAfter) {
        return std::nullopt;
    }
    // Places that cannot come near the margin show 0, which keeps the search cheap.
    const auto fit = aligner_.fitEverywhere(words, relockScore - relockMargin);
    // Near the script's start the tail is scored on fewer pairs: one word would be a full match.
    const int first = std::max(fit.tailTokens - 1, 0);
    int best = -1;
    for (int c = first; c < static_cast<int>(fit.scores.size()); ++c) {
        if (best < 0 || fit.scores[static_cast<std::size_t>(c)] > fit.scores[static_cast<std::size_t>(best)]) {
            best = c;
        }
    }
    if (best < 0 || fit.scores[static_cast<std::size_t>(best)] < relockScore) {
        return std::nullopt;
    }
    const double winner = fit.scores[static_cast<std::size_t>(best)];
    // Where the words fit as well as there too (a refrain, a repeated paragraph), the reader has
    // most likely gone on to the next of them: the nearest ahead of the cursor, else the nearest
    // behind it.
    const auto ties = [&](int c) { return winner - fit.scores[static_cast<std::size_t>(c)] <= relockTie; };
    for (int c = first; c < static_cast<int>(fit.scores.size()); ++c) {
        if (!ties(c)) {
            continue;
        }
        const bool ahead = c > cursor_, bestAhead = best > cursor_;
        if ((ahead && (!bestAhead || c < best)) || (!ahead && !bestAhead && c > best)) {
            best = c;
        }
    }
    // Any other place the same words fit almost as well makes the answer unclear.
    for (int c = first; c < static_cast<int>(fit.scores.size()); ++c) {
        if (std::abs(c - best) >= fit.tailTokens && !ties(c) &&
            winner - fit.scores[static_cast<std::size_t>(c)] < relockMargin) {
            return std::nullopt;
        }
    }
    seek(best);
    return Alignment{best, winner};
}

void CuelineSession::startTicker() {
    runTicker(handle_, ++ticker_);
}

QCoro::Task<> CuelineSession::runTicker(std::shared_ptr<Handle> handle, std::uint64_t ticker) {
    const auto timeline = handle->session->services_.timeline;
    TickCadence cadence(timeline, ticksPerSecond);
    for (;;) {
        co_await cadence.next();
        CuelineSession* self = handle->session;
        if (self == nullptr || self->ticker_ != ticker) {
            co_return;
        }
        const double now = timeline->uptime();
        // Uptimes are doubles of a nanosecond clock: a tick meant to fall exactly on the limit
        // must not pass it through rounding.
        constexpr double rounding = 1e-6;
        if (self->lastMatchTime_ && now - *self->lastMatchTime_ > silenceLimit + rounding && self->isSpeaking_) {
            self->setSpeaking(false);
        }
        self->assign(self->position_, self->scroll_.tick(now), &CuelineSession::positionChanged);
    }
}

}  // namespace quillaro
