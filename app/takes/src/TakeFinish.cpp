// Chapter marks while a take runs, and the stop that saves, tags and announces it.

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "quillaro/core/ScriptChapter.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/ChapterTrack.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/library/RecordingLink.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

namespace {

double secondsBetween(Date from, Date to) { return std::chrono::duration<double>(to - from).count(); }

// Tags first, then the chapter track; a track that cannot be written leaves the tagged take as it is.
void writeTags(const std::filesystem::path& file, const std::string& identity, const std::optional<std::string>& chapter,
               const std::vector<ChapterMark>& marks, bool track) {
    RecordingLink::tag(file, identity);
    if (chapter) RecordingChapter::tag(file, *chapter);
    RecordingChapter::tag(file, marks);
    if (!track) return;
    try {
        ChapterTrack::write(marks, file);
    } catch (const std::exception&) {
    }
}

}  // namespace

void TakeController::startMarking(Date start) {
    std::vector<ScriptChapter> chapters = ScriptChapters::chapters(session_.script());
    if (session_.chapter() || chapters.empty()) {
        setMarker(std::nullopt);
        return;
    }
    setMarker(ChapterMarker(std::move(chapters)));
    if (marking_) marking_->cancel();
    marking_ = std::make_shared<TakeTask>();
    mark(marking_, start);
}

QCoro::Task<> TakeController::mark(std::shared_ptr<TakeTask> task, Date start) {
    const QPointer<TakeController> self(this);
    const std::shared_ptr<Timeline> timeline = timeline_;
    while (self && !task->isCancelled()) {
        if (marker_) {
            marker_->update(session_.cursor(), secondsBetween(start, now()));
            emit markerChanged();
        }
        co_await timeline->sleep(markingPeriod);
    }
    task->end();
}

std::vector<ChapterMark> TakeController::stopMarking() {
    if (marking_) marking_->cancel();
    marking_.reset();
    std::vector<ChapterMark> marks = marker_ ? marker_->marks() : std::vector<ChapterMark>{};
    setMarker(std::nullopt);
    return marks;
}

QCoro::Task<> TakeController::finish(std::optional<double> cutAt, bool silently) {
    // A second stop (two shortcuts, a click and a clap) while one finishes does nothing.
    if (finishing_) co_return;
    finishing_ = true;
    const QPointer<TakeController> self(this);

    const std::optional<Date> started = startedAt_;
    if (run_) run_->cancel();
    run_.reset();
    session_.stop();
    if (!silently && closures_.onStopped) closures_.onStopped();
    // The file is linked to the script selected when the take stops; a folder leaves it untagged.
    const std::optional<RecordedScript> info = closures_.script ? closures_.script() : std::nullopt;
    const std::optional<std::string> chapter = recordingChapter_;
    setRecordingChapter(std::nullopt);
    std::vector<ChapterMark> marks = stopMarking();
    const std::optional<Uuid> take = phoneTake_;
    setStartedAt(std::nullopt);

    const bool phoneTake = take && phone_;
    if (phoneTake) {
        co_await endPhoneTake(*take);
        if (!self) co_return;
    }
    // A stop with nothing recording must not tag the file an earlier take left in the recorder.
    const bool recorded = recorder_.isRecording();
    co_await recorder_.stop(cutAt);
    if (!self) co_return;
    if (phoneTake) {
        co_await phone_->savePreviewTake(*take);
        if (!self) co_return;
    }

    const RecordingMode mode = settings_.effectiveRecordingMode();
    const std::optional<std::string> failure = recorder_.failure();
    const std::optional<std::filesystem::path> file = recorder_.lastRecording();
    if (!take && mode != RecordingMode::nothing && recorded && file && !failure && info) {
        co_await tag(*file, *info, chapter, std::move(marks));
        if (!self) co_return;
    }
    if (!failure && started && capture_) {
        const auto seconds = std::int64_t(secondsBetween(*started, now()));
        capture_(TelemetryEvent::takeRecorded(seconds));
    }
    setLastSaved(mode == RecordingMode::nothing || failure ? std::nullopt : file);
    setPhase(failure ? Phase(take_phase::Failed{*failure}) : Phase(take_phase::Idle{}));
    // From here a new take may start, and its stop must not wait for this one's rescan.
    finishing_ = false;
    if (!silently) session_.focus(std::nullopt);
    revealPreview();
    if (closures_.onFinish) co_await closures_.onFinish();
}

QCoro::Task<> TakeController::tag(std::filesystem::path file, RecordedScript script, std::optional<std::string> chapter,
                                  std::vector<ChapterMark> marks) {
    const bool track = settings_.effectiveRecordingMode() == RecordingMode::cameraAndSound && !marks.empty();
    // Away from the main thread: the chapter track rewrites the movie's header.
    co_await QtConcurrent::run(writeTags, file, script.identity, chapter, marks, track);
}

}  // namespace quillaro
