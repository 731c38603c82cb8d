/*
 * Records the phone's preview packets while a take runs and afterwards joins them with the take's
 * sound into one movie. keep() must register a writer before record() can store anything for that
 * take. save() takes the writer out, closes its raw file, combines picture and sound through
 * offMain and returns the movie's name and identity. Once the raw file is written, each way out of
 * save() removes it.
 */
#include "quillaro/phone/PreviewTakeRecorder.h"

#include "quillaro/engine/TakeCombiner.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/library/RecordingLink.h"
#include "quillaro/link/PreviewTake.h"
#include "quillaro/phone/PhoneTakeFinisher.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeFileWork.h"

namespace quillaro {

namespace fs = std::filesystem;
using namespace phone_detail;

namespace {

// Ends an abandoned take's writer and removes whatever it wrote.
QCoro::Task<> discard(std::unique_ptr<PreviewTakeWriter> writer) {
    // The coroutine owns the writer through its parameter, so it lives until finish() is done
    // although keep() erases the map entry at once.
    const fs::path raw = writer->url();
    co_await writer->finish();
    removeQuietly(raw);
}

}  // namespace

PreviewTakeRecorder::PreviewTakeRecorder(std::function<std::optional<Uuid>()> recordingTake)
    : recordingTake_(std::move(recordingTake)) {}

PreviewTakeRecorder::~PreviewTakeRecorder() = default;

void PreviewTakeRecorder::keep(const Uuid& take, std::unique_ptr<PreviewTakeWriter> writer) {
    const std::optional<Uuid> recording = recordingTake_();
    for (auto it = writers_.begin(); it != writers_.end();) {
        // Writers left from takes that were never saved end here; the new take's and the one now
        // recording stay.
        if (it->first != take && it->first != recording) {
            discard(std::move(it->second));
            it = writers_.erase(it);
        } else {
            ++it;
        }
    }
    writers_[take] = std::move(writer);
}

void PreviewTakeRecorder::record(const PreviewPacket& packet) {
    const std::optional<Uuid> recording = recordingTake_();
    if (!recording) return;
    // Packets for a take without a writer are dropped.
    if (const auto found = writers_.find(*recording); found != writers_.end()) found->second->append(packet);
}

QCoro::Task<std::optional<SavedPreviewTake>> PreviewTakeRecorder::save(PhoneTake take) {
    const auto found = writers_.find(take.take);
    if (found == writers_.end()) co_return std::nullopt;
    // Out first: the packets from now on are not this take's.
    std::unique_ptr<PreviewTakeWriter> writer = std::move(found->second);
    writers_.erase(found);
    const std::optional<PreviewTakeWriter::Result> written = co_await writer->finish();
    if (!written) co_return std::nullopt;
    const fs::path raw = written->url;
    if (!take.recordings) {
        removeQuietly(raw);
        co_return std::nullopt;
    }
    const fs::path recordings = *take.recordings;
    fs::path target;
    const double soundStart = take.soundStartTime.value_or(take.macStartTime);
    // With the sound started at 10.0 and the phone at 10.25 on the Mac's clock, the picture lead
    // is 0.25. It stays empty when the phone's start on that clock is unknown.
    const std::optional<double> pictureLead =
        take.phoneStartOnMacClock ? std::optional(*take.phoneStartOnMacClock - soundStart) : std::nullopt;
    const double lead = PreviewTake::lead(pictureLead, take.phoneStartTime, written->start);
    const fs::path sound = recordings / takeText::phoneTakesFolder / (take.take.text() + ".m4a");
    // Takes its variables by reference, which holds because the coroutine waits for the work to
    // end. The target is set inside so that the handler below can see how far it got.
    const std::function<void()> combine = [&] {
        target = PhoneTakeFinisher::uniqueTakeURL(take, recordings);
        TakeCombiner::combine(raw.string(), sound.string(), lead, target.string());
    };
    try {
        co_await offMain(combine);
    } catch (const std::exception&) {
        // Still empty when no name had been chosen; otherwise a partly written movie may lie
        // there.
        if (!target.empty()) removeQuietly(target);
        removeQuietly(raw);
        co_return std::nullopt;
    }
    if (take.scriptIdentity) quietly([&] { RecordingLink::tag(target, *take.scriptIdentity); });
    quietly([&] { PhoneTakeMark::mark(target, take.take); });
    setFinishedDate(target, take);
    removeQuietly(raw);
    // The identity lets savePreviewTake() tell later whether the name still belongs to this movie.
    co_return SavedPreviewTake{target.filename().string(), FileIdentity::of(target).value_or(FileIdentity{})};
}

}  // namespace quillaro
