/*
 * Runs a take from start to finish: checks the camera, folder and free space, connects camera and
 * microphone to new writers, and settles their files when the take ends. Pictures and sound flow
 * straight from their callbacks into the writers, which the callbacks hold weakly, so the recorder
 * alone decides how long a running take lives. A take has begun once began has stored its writers;
 * stop takes them out again, finishes them on a thread of its own and then reports either a
 * failure or the saved file. Each state change goes through a setter that emits its signal when
 * the value differs.
 */
#include "quillaro/engine/Recorder.h"

#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <thread>

#include "quillaro/core/CutoutName.h"
#include "quillaro/core/FreeSpace.h"
#include "quillaro/core/RecordingName.h"
#include "quillaro/engine/CutoutWriter.h"
#include "quillaro/engine/RecorderTexts.h"
#include "quillaro/engine/RecordingWriter.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

namespace {

std::string text(std::string_view t) { return std::string(t); }

// What finishing a take's writers came to.
struct Outcome {
    // Empty when the movie was saved.
    std::optional<std::string> failure;
    std::filesystem::path file;
};

}  // namespace

// An empty probe falls back to FreeSpace::bytes, so freeSpace_ can be called without a check.
Recorder::Recorder(AudioTap& tap, RecorderCamera& camera, FreeSpaceProbe freeSpace, QObject* parent)
    : QObject(parent), tap_(tap), camera_(camera), freeSpace_(freeSpace ? std::move(freeSpace) : FreeSpace::bytes) {}

// writer_ is set from began until stop, so this branch is a take cut off midway. Its sources are
// disconnected and the writer is released unfinished, which deletes its temporary file.
Recorder::~Recorder() {
    if (writer_) {
        camera_.sendFrames({});
        tap_.removeSink(sinkName);
    }
}

// Creates the folder as a side effect, even when called from a precheck, because free space is
// measured on an existing folder.
std::optional<std::string> Recorder::folderProblem(const std::filesystem::path& folder) const {
    try {
        files::createDirectories(folder);
    } catch (const Error&) {
        return text(recorderText::folderUnwritable);
    }
    // A probe that returns nothing does not block the take; a known figure below requiredFreeBytes
    // does.
    const std::optional<std::int64_t> free = freeSpace_(folder);
    if (free && *free < requiredFreeBytes) return text(recorderText::noFreeSpace);
    return std::nullopt;
}

// Returns the problem without touching failure_, so asking ahead of a take shows no error by
// itself.
std::optional<std::string> Recorder::precheck(const std::filesystem::path& folder) const {
    if (!camera_.isRunning() || !camera_.dimensions()) return text(recorderText::cameraOff);
    return folderProblem(folder);
}

std::optional<std::string> Recorder::precheckSound(const std::filesystem::path& folder) const {
    return folderProblem(folder);
}

// Returns null after setting failure_, so callers just return. RecordingError is caught first
// because it has a message of its own for the user; everything else becomes the general text.
std::shared_ptr<RecordingWriter> Recorder::makeWriter(const std::filesystem::path& file, int width, int height,
                                                      bool soundOnly, int frameRate, double audioDelay) {
    const AudioFormat sound = tap_.format();
    try {
        return std::make_shared<RecordingWriter>(
            file, width, height, soundOnly, frameRate, sound.sampleRate, sound.channels, audioDelay,
            soundOnly ? RecordingWriter::FileType::appleM4A : RecordingWriter::FileType::quickTimeMovie);
    } catch (const RecordingError& e) {
        setFailure(e.userMessage());
    } catch (const std::exception&) {
        setFailure(text(recorderText::cannotStart));
    }
    return nullptr;
}

// The sink stays in the tap until stop or the destructor removes it by name.
bool Recorder::connectSound(const std::shared_ptr<RecordingWriter>& writer) {
    std::weak_ptr<RecordingWriter> weak = writer;
    try {
        tap_.addSink(sinkName, [weak](const DetachedAudioBuffer& buffer, const AudioTime& time) {
            // Locking keeps the writer alive for this one call; once the take is released, late
            // buffers fall through.
            if (auto w = weak.lock()) w->appendAudio(buffer.interleaved(), buffer.frameLength(), time.hostSeconds);
        });
    } catch (const std::exception& e) {
        setFailure(text(recorderText::microphoneOpenPrefix) + e.what());
        return false;
    }
    return true;
}

// The writers are stored before the first signal, so a slot on isRecordingChanged already finds
// them. startedAt_ follows one signal later, and until then elapsed gives 0.
void Recorder::began(std::shared_ptr<RecordingWriter> writer, std::shared_ptr<CutoutWriter> cutout, Date at) {
    writer_ = std::move(writer);
    cutout_ = std::move(cutout);
    setRecording(true);
    setStartedAt(at);
    setLastRecording(std::nullopt);
}

// While a take runs this returns at once and leaves its state alone. Every failure before began
// leaves isRecording_ false.
void Recorder::start(const std::filesystem::path& folder, const std::optional<std::string>& script, Date at) {
    if (isRecording_) return;
    setFailure(std::nullopt);
    if (!camera_.isRunning() || !camera_.dimensions()) {
        setFailure(text(recorderText::cameraOff));
        return;
    }
    if (auto problem = folderProblem(folder)) {
        setFailure(problem);
        return;
    }
    const std::optional<Size> size = camera_.dimensions();
    if (!size) return;
    // The movie has the size of the cropped picture, not of the whole camera frame.
    const Rect crop = FrameSize::rect(*size, camera_.framing(), camera_.offset());
    const int width = int(crop.width()), height = int(crop.height());
    const std::filesystem::path file =
        folder / RecordingName::file(script, at, TimeZone::current(), RecordingName::Kind::video);
    // 30 stands in when the camera reports no rate.
    const int frameRate = int(camera_.frameRate().value_or(30));
    const CameraAdjustment adjustment = camera_.adjustment();

    // The delay is turned from thousandths into seconds: 80 becomes 0.08, which the writer adds to
    // each sound's time so that sound matches the later picture.
    auto writer = makeWriter(file, width, height, false, frameRate,
                             double(std::int64_t(adjustment.pictureDelay)) / 1000.0);
    if (!writer) return;
    // A take whose microphone cannot open is dropped, and the writer removes what it began.
    if (!connectSound(writer)) return;

    // Stays null when no cut-out is wanted or its writer cannot be made; the weak pointer below
    // then never locks and the callback skips it.
    std::shared_ptr<CutoutWriter> cutout;
    if (adjustment.savesCutout) {
        try {
            cutout = std::make_shared<CutoutWriter>(CutoutName::file(file), frameRate, width, height);
        } catch (const std::exception&) {
            // The take goes on without its cut-out.
        }
    }

    std::weak_ptr<RecordingWriter> weakWriter = writer;
    std::weak_ptr<CutoutWriter> weakCutout = cutout;
    // Connected after the sound. Sound that arrives before the first picture is discarded by the
    // movie writer, so this order adds nothing to the start of the take.
    camera_.sendFrames([weakWriter, weakCutout](const CameraFrame& picture, const CameraFrame* cut) {
        if (auto w = weakWriter.lock()) w->appendVideo(picture);
        if (auto c = weakCutout.lock()) c->append(cut, picture.time);
    });
    began(std::move(writer), std::move(cutout), at);
}

void Recorder::startSound(const std::filesystem::path& folder, const std::optional<std::string>& script, Date at) {
    startSound(folder / RecordingName::file(script, at, TimeZone::current(), RecordingName::Kind::sound), at);
}

// Needs no camera: size, frame rate and delay are 0 and the writer makes no video stream. The
// folder checked is the file's parent.
void Recorder::startSound(const std::filesystem::path& file, Date at) {
    if (isRecording_) return;
    setFailure(std::nullopt);
    if (auto problem = folderProblem(file.parent_path())) {
        setFailure(problem);
        return;
    }
    auto writer = makeWriter(file, 0, 0, true, 0, 0);
    if (!writer) return;
    if (!connectSound(writer)) return;
    began(std::move(writer), nullptr, at);
}

std::optional<double> Recorder::firstSoundTime() const {
    return writer_ ? writer_->firstSound() : std::nullopt;
}

// endingAt is in host seconds, like the times of the media. A second call during the wait returns
// at once, and a new take may start meanwhile because writer_ is already empty.
QCoro::Task<> Recorder::stop(std::optional<double> endingAt) {
    if (!isRecording_ || !writer_) co_return;
    setRecording(false);
    setStartedAt(std::nullopt);
    // The sources are disconnected before the writers are finished, so no more media is sent to a
    // take that is closing.
    camera_.sendFrames({});
    tap_.removeSink(sinkName);
    // Moved out so that the thread below owns the writers and the destructor no longer sees a
    // running take.
    std::shared_ptr<RecordingWriter> writer = std::move(writer_);
    std::shared_ptr<CutoutWriter> cutout = std::move(cutout_);

    QPromise<Outcome> promise;
    QFuture<Outcome> finished = promise.future();
    promise.start();
    // Encoding what is still queued and writing the files can take a while: off the main thread.
    // The files are settled there too, so a take ends the same when its recorder is gone meanwhile.
    std::thread([promise = std::move(promise), writer, cutout, endingAt]() mutable {
        const bool savedCutout = cutout && cutout->finish(endingAt);
        Outcome outcome{writer->finish(endingAt), writer->url()};
        // A cut-out is only of use beside its movie.
        if (outcome.failure && savedCutout) {
            // A failed removal is ignored: the movie's own failure is what gets reported.
            std::error_code ignored;
            std::filesystem::remove(cutout->url(), ignored);
        }
        promise.addResult(std::move(outcome));
        promise.finish();
    }).detach();

    // The recorder may be destroyed during the wait. The guard lives in the coroutine, and no
    // member may be touched before it is tested.
    const QPointer<Recorder> self(this);
    const Outcome outcome = co_await finished;
    if (!self) co_return;
    if (outcome.failure) {
        setFailure(outcome.failure);
    } else {
        setLastRecording(outcome.file);
    }
}

// 0 outside a take, and never negative, even when the given time lies before the start.
double Recorder::elapsed(Date at) const {
    if (!isRecording_ || !startedAt_) return 0;
    return std::max(0.0, std::chrono::duration<double>(at - *startedAt_).count());
}

void Recorder::dismissFailure() { setFailure(std::nullopt); }

void Recorder::setRecording(bool value) {
    if (isRecording_ == value) return;
    isRecording_ = value;
    emit isRecordingChanged();
}

void Recorder::setStartedAt(std::optional<Date> value) {
    if (startedAt_ == value) return;
    startedAt_ = value;
    emit startedAtChanged();
}

// Equal values emit nothing. Both starts clear the failure first, so the same message twice in a
// row is still announced the second time.
void Recorder::setFailure(std::optional<std::string> value) {
    if (failure_ == value) return;
    failure_ = std::move(value);
    emit failureChanged();
}

void Recorder::setLastRecording(std::optional<std::filesystem::path> value) {
    if (lastRecording_ == value) return;
    lastRecording_ = std::move(value);
    emit lastRecordingChanged();
}

}  // namespace quillaro
