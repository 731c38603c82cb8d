#include "FollowRun.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include "FileAudioCapture.h"
#include "FollowError.h"
#include "ReportingRecogniser.h"
#include "SoundPace.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechDecoder.h"

namespace quillaro::follow {

namespace {

// What the posted partials reach; the session is cleared when the run ends, since partials may
// still be on their way then.
struct Run {
    std::function<void(const FollowRecord&)> record;
    std::shared_ptr<Timeline> timeline;
    CuelineSession* session = nullptr;
    const FileAudioCapture* capture = nullptr;
    double origin = 0;
    double end = 0;

    double time() const { return timeline->uptime() - origin; }
};

// Records the session's state on every tick of its ticker, until the run has reached its end or
// the sound could not be read on.
QCoro::Task<> sample(std::shared_ptr<Run> run) {
    do {
        co_await run->timeline->sleep(CuelineSession::tickerPeriod);
        if (run->session == nullptr || run->capture->failure()) {
            co_return;
        }
        const auto& s = *run->session;
        run->record(FollowRecord{run->time(), s.cursor(), s.position(), s.isSpeaking(), std::nullopt});
    } while (run->time() < run->end);
}

}  // namespace

void followSound(const std::string& script, std::shared_ptr<const SoundFile> sound, const FollowOptions& options,
                 const std::function<void(const FollowRecord&)>& record) {
    followSound(script, std::make_unique<SoundSamples>(std::move(sound)), options, record);
}

void followSound(const std::string& script, std::unique_ptr<SoundSource> sound, const FollowOptions& options,
                 const std::function<void(const FollowRecord&)>& record) {
    const double seconds = sound->seconds();
    const double bufferSeconds = AudioTap::bufferFrames / sound->format().sampleRate;
    const auto manual = options.fast ? std::make_shared<ManualTimeline>() : nullptr;
    const std::shared_ptr<Timeline> timeline = manual ? std::shared_ptr<Timeline>(manual) : Timeline::system();
    const auto pace = options.fast ? std::make_shared<SoundPace>(CuelineSession::processingInterval) : nullptr;
    const auto capture = std::make_shared<FileAudioCapture>(
        std::move(sound), options.fast ? FileAudioCapture::Pace::onDemand : FileAudioCapture::Pace::realTime, timeline);
    auto run = std::make_shared<Run>();
    run->record = record;
    run->timeline = timeline;

    auto services = CuelineSession::Services::real();
    services.timeline = timeline;
    // The file is the microphone: nothing to allow and no other input to choose.
    services.microphoneAccess = [] { return MicrophoneAccess::authorized; };
    services.requestMicrophoneAccess = [] { return MicrophoneAccess::authorized; };
    services.availableInputs = [] { return std::vector<AudioInput>{}; };
    services.makeEngine = [pace, run, recogniser = options.recogniser](SpeechModel model) {
        auto report = [run](const std::string& text) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [run, text] {
                    if (run->session != nullptr) {
                        run->record(FollowRecord{run->time(), run->session->cursor(), run->session->position(),
                                                 run->session->isSpeaking(), text});
                    }
                },
                Qt::QueuedConnection);
        };
        // A sound file is no microphone's reader: the tool neither adapts to it nor uses what the
        // program learnt, so a run depends on its sound alone.
        return std::make_shared<SpeechEngine>(
            std::make_unique<ReportingRecogniser>(recogniser ? recogniser(model) : SpeechDecoder::forModel(model, std::nullopt),
                                                  std::move(report)),
            pace);
    };

    AudioTap tap(capture);
    CuelineSession session(Script(), options.model, tap, std::move(services));
    session.load(script);
    QCoro::waitFor(session.start());
    if (!std::holds_alternative<session_phase::Running>(session.phase())) {
        const auto* failed = std::get_if<session_phase::Failed>(&session.phase());
        throw FollowError(failed ? failed->text : "Following could not start");
    }
    run->session = &session;
    run->capture = capture.get();
    run->origin = capture->startedAt();
    run->end = seconds + options.tail;

    QCoro::Task<> sampling = sample(run);
    std::exception_ptr failure;
    if (manual) {
        try {
            while (!capture->isFinished()) {
                manual->advanceSeconds(bufferSeconds);
                capture->deliverNext();
                pace->heard(capture->delivered());
                QCoreApplication::processEvents();
            }
            while (!sampling.isReady()) {
                manual->advance(CuelineSession::tickerPeriod);
                QCoreApplication::processEvents();
            }
        } catch (const FollowError&) {
            failure = std::current_exception();
        }
    } else {
        QCoro::waitFor(std::move(sampling));
        failure = capture->failure();
    }
    // Partials still on their way find no session; a sound that could not be read on ends the
    // run with its failure once the session has stopped.
    run->session = nullptr;
    session.stop();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace quillaro::follow
