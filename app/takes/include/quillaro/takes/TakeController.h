#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quillaro/core/ChapterMarker.h"
#include "quillaro/core/TakeBar.h"
#include "quillaro/core/TelemetryEvent.h"
#include "quillaro/display/TakeStatus.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"
#include "quillaro/takes/PhoneTakeControl.h"
#include "quillaro/takes/RecordedScript.h"
#include "quillaro/takes/TakeTask.h"

namespace quillaro {

class CameraFeed;
class CuelineSession;
class CuelineSettings;
class Recorder;

// The one owner of a take: it checks that the recording mode can start, prepares speech, counts
// down, starts the computer's recorder or the paired phone's take, notes chapter marks while the
// reading passes the chapters, and on stop saves, tags and announces the take. At most one take
// runs at a time; every control that starts, cancels or stops one goes through here. Failures end
// in the phase, never as exceptions. Main thread only; each signal fires only on a real change,
// except markerChanged, which fires on every marking pass. The cue display reads it as its take
// status.
class TakeController : public TakeStatus {
    Q_OBJECT

public:
    using Phase = TakePhase;

    // Handed over by the application; all are called on the main thread.
    struct Closures {
        // The script being recorded; nothing when no script is open.
        std::function<std::optional<RecordedScript>()> script;
        // Run last, once a stopped take has been saved and tagged.
        std::function<QCoro::Task<>()> onFinish;
        // Run right after speech following stops, unless the stop is a silent restart.
        std::function<void()> onStopped;
    };

    struct Services {
        // Sends a usage event; empty for none.
        std::function<void(const TelemetryEvent&)> capture;
        // The paired phone's camera; none for no phone takes.
        PhoneTakeControl* phone = nullptr;
        std::shared_ptr<Timeline> timeline = Timeline::system();
        std::shared_ptr<const Clock> clock = SystemClock::shared();
    };

    static constexpr auto tick = std::chrono::milliseconds(100);
    static constexpr auto markingPeriod = std::chrono::milliseconds(250);

    TakeController(CuelineSession& session, CameraFeed& camera, Recorder& recorder, CuelineSettings& settings,
                   Closures closures, Services services, QObject* parent = nullptr);
    ~TakeController() override;

    const Phase& phase() const override { return phase_; }
    // Views set it back to idle when the user dismisses a failure.
    void setPhase(Phase phase);
    // The user dismissed the failure: the recorder's goes, and a take still failed is idle again.
    void dismissFailure();
    bool previewHidden() const { return previewHidden_; }
    const std::optional<Date>& startedAt() const override { return startedAt_; }
    const std::optional<std::filesystem::path>& lastSaved() const override { return lastSaved_; }
    const std::optional<std::string>& recordingChapter() const { return recordingChapter_; }
    const std::optional<ChapterMarker>& marker() const { return marker_; }
    const std::optional<Uuid>& phoneTake() const { return phoneTake_; }
    // A start sequence is kept (until the next start, cancel or stop).
    bool hasRun() const { return run_ != nullptr; }
    bool isMarking() const { return marking_ != nullptr; }
    bool usesPhone() const;
    // The paired phone's camera the controller was made with, for the views of its takes.
    PhoneTakeControl* phone() const { return phone_; }

    void setOnStopped(std::function<void()> onStopped) { closures_.onStopped = std::move(onStopped); }

    void start() override;
    // The one record and stop button.
    void toggle() override;
    // Abandons a take that is not yet running.
    void cancel();
    QCoro::Task<> stop();
    // Ends the take's computer recording at that link-clock time (the claps that stopped it cut off).
    QCoro::Task<> stop(double cutAt);
    // Moves a running take to another chapter: a silent stop, then a take of that chapter.
    QCoro::Task<> restart(int chapter) override;
    void togglePreview();
    void revealPreview();

    bool isRecording() const override;
    TakeBarMode barMode(const CuelineSession& session) const override;

signals:
    void previewHiddenChanged();
    void recordingChapterChanged();
    void markerChanged();
    void phoneTakeChanged();

private:
    // The start sequence (TakeRun.cpp).
    QCoro::Task<> run(std::shared_ptr<TakeTask> task, std::shared_ptr<TakeTask> previous);
    QCoro::Task<> startSteps(std::shared_ptr<TakeTask> task);
    std::optional<std::string> preflight();
    QCoro::Task<bool> countDown(std::shared_ptr<TakeTask> task);
    std::optional<RecordedScript> takeScript(std::optional<RecordedScript> script) const;
    void startRecording(const std::optional<RecordedScript>& script);
    // Stops what a start that will not run has started: marking, following, the phone take and
    // the recording, whose file goes when `discard` (a cancel, not a failure).
    QCoro::Task<> unwind(bool discard);
    void discardRecording();

    // Chapter marking and finishing (TakeFinish.cpp).
    void startMarking(Date start);
    QCoro::Task<> mark(std::shared_ptr<TakeTask> task, Date start);
    std::vector<ChapterMark> stopMarking();
    QCoro::Task<> finish(std::optional<double> cutAt, bool silently);
    QCoro::Task<> tag(std::filesystem::path file, RecordedScript script, std::optional<std::string> chapter,
                      std::vector<ChapterMark> marks);

    // The phone's part (PhoneTakes.cpp).
    // A refusal fails the take, unless the task was cancelled meanwhile.
    QCoro::Task<bool> startPhoneTake(std::optional<RecordedScript> script, std::shared_ptr<TakeTask> task);
    QCoro::Task<> endPhoneTake(Uuid take);
    int phonePictureDelay() const;

    void setPreviewHidden(bool hidden);
    void setStartedAt(std::optional<Date> at);
    void setLastSaved(std::optional<std::filesystem::path> file);
    void setRecordingChapter(std::optional<std::string> chapter);
    void setMarker(std::optional<ChapterMarker> marker);
    void setPhoneTake(std::optional<Uuid> take);
    Date now() const { return clock_->wallNow(); }

    CuelineSession& session_;
    CameraFeed& camera_;
    Recorder& recorder_;
    CuelineSettings& settings_;
    Closures closures_;
    std::function<void(const TelemetryEvent&)> capture_;
    PhoneTakeControl* phone_;
    std::shared_ptr<Timeline> timeline_;
    std::shared_ptr<const Clock> clock_;

    Phase phase_;
    bool previewHidden_ = false;
    std::optional<Date> startedAt_;
    std::optional<std::filesystem::path> lastSaved_;
    std::optional<std::string> recordingChapter_;
    std::optional<ChapterMarker> marker_;
    std::shared_ptr<TakeTask> marking_;
    std::shared_ptr<TakeTask> run_;
    std::optional<Uuid> phoneTake_;
    // The newest start sequence until it has ended, also once cancelled: the next one waits for it.
    std::shared_ptr<TakeTask> lastRun_;
    bool finishing_ = false;
};

}  // namespace quillaro
