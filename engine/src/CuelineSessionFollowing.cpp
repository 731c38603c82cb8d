// Following the voice: start, partial transcripts and the ticker.

#include <QCoreApplication>

#include <qcoro/qcorofuture.h>

#include "CuelineSessionHandle.h"
#include "quillaro/engine/CuelineSession.h"

namespace quillaro {

using namespace session_phase;

QCoro::Task<> CuelineSession::start() {
    const auto handle = handle_;
    assign(isStarting_, true, &CuelineSession::isStartingChanged);
    if (!engine_) {
        co_await prepare();
        if (handle->session == nullptr) {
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
    setPhase(Running{});
    startTicker();
    assign(isStarting_, false, &CuelineSession::isStartingChanged);
}

void CuelineSession::addSpeechSink() {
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
    const auto alignment = aligner_.observe(tail_.words(transcript));
    if (!alignment) {
        return;
    }
    assign(cursor_, alignment->tokenIndex, &CuelineSession::cursorChanged);
    lastMatchTime_ = services_.timeline->uptime();
    resumeFollowing();
    setSpeaking(true);
    scroll_.anchor(alignment->tokenIndex, services_.timeline->uptime());
}

void CuelineSession::startTicker() {
    runTicker(handle_, ++ticker_);
}

QCoro::Task<> CuelineSession::runTicker(std::shared_ptr<Handle> handle, std::uint64_t ticker) {
    const auto timeline = handle->session->services_.timeline;
    for (;;) {
        co_await timeline->sleep(tickerPeriod);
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
