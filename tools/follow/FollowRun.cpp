#include "FollowRun.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "FileAudioCapture.h"
#include "FollowError.h"
#include "ReportingRecogniser.h"
#include "SoundPace.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechDecoder.h"

namespace quillaro::follow {

namespace {

using namespace std::chrono_literals;

// What the posted partials and the ticking sampler reach; cleared when the run ends, since either
// may still be on its way then.
struct Run {
    std::function<void(const FollowRecord&)> record;
    std::shared_ptr<Timeline> timeline;
    CuelineSession* session = nullptr;
    double origin = 0;
    double end = 0;
    std::function<void()> finished;

    double time() const { return timeline->uptime() - origin; }
};

void sample(const std::shared_ptr<Run>& run) {
    if (run->session == nullptr) {
        return;
    }
    const auto& s = *run->session;
    run->record(FollowRecord{run->time(), s.cursor(), s.position(), s.isSpeaking(), std::nullopt});
    if (run->time() >= run->end) {
        run->finished();
        return;
    }
    run->timeline->after(CuelineSession::tickerPeriod, [run] { sample(run); });
}

}  // namespace

void followSound(const std::string& script, std::shared_ptr<const SoundFile> sound, const FollowOptions& options,
                 const std::function<void(const FollowRecord&)>& record) {
    const auto manual = options.fast ? std::make_shared<ManualTimeline>() : nullptr;
    const std::shared_ptr<Timeline> timeline = manual ? std::shared_ptr<Timeline>(manual) : Timeline::system();
    const auto pace = options.fast ? std::make_shared<SoundPace>(CuelineSession::processingInterval) : nullptr;
    const auto capture = std::make_shared<FileAudioCapture>(
        sound, options.fast ? FileAudioCapture::Pace::onDemand : FileAudioCapture::Pace::realTime, timeline);
    auto run = std::make_shared<Run>();
    run->record = record;
    run->timeline = timeline;

    auto services = CuelineSession::Services::real();
    services.timeline = timeline;
    // The file is the microphone: nothing to allow and no other input to choose.
    services.microphoneAccess = [] { return MicrophoneAccess::authorized; };
    services.requestMicrophoneAccess = [] { return MicrophoneAccess::authorized; };
    services.availableInputs = [] { return std::vector<AudioInput>{}; };
    services.makeEngine = [pace, run](SpeechModel model) {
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
        return std::make_shared<SpeechEngine>(
            std::make_unique<ReportingRecogniser>(SpeechDecoder::forModel(model), std::move(report)), pace);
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
    run->origin = capture->startedAt();
    run->end = sound->seconds() + options.tail;

    if (manual) {
        bool done = false;
        run->finished = [&done] { done = true; };
        timeline->after(CuelineSession::tickerPeriod, [run] { sample(run); });
        const double buffer = AudioTap::bufferFrames / sound->format.sampleRate;
        while (!capture->isFinished()) {
            manual->advanceSeconds(buffer);
            capture->deliverNext();
            pace->heard(capture->delivered());
            QCoreApplication::processEvents();
        }
        while (!done) {
            manual->advance(CuelineSession::tickerPeriod);
            QCoreApplication::processEvents();
        }
    } else {
        QEventLoop loop;
        run->finished = [&loop] { loop.quit(); };
        timeline->after(CuelineSession::tickerPeriod, [run] { sample(run); });
        loop.exec();
    }
    run->session = nullptr;
    session.stop();
}

}  // namespace quillaro::follow
