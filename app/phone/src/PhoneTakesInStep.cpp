// The phone's takes in step with the computer's: readiness, start and stop with their waits, the
// preview take, and what the take rows show.

#include <sys/stat.h>

#include <QPointer>

#include "quillaro/link/LinkCodec.h"
#include "quillaro/link/PreviewTake.h"
#include "quillaro/phone/PhoneCameraControl.h"
#include "quillaro/phone/PhoneTexts.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

// Device and inode number together tell files apart whatever their names: a file put in another's
// place under the same name has a different identity. Gives nullopt when stat fails, for instance
// because the file is gone.
std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// The first obstacle wins, in the order connection, camera, running take; nullopt means a take can
// start.
std::optional<std::string> PhoneCameraControl::notReadyReason() const {
    if (!connection_) return std::string(phoneText::notConnected);
    if (!camera_.isReady()) return camera_.problem().value_or(LinkError::cameraClosed().message);
    if (camera_.recordingTake()) return LinkError::busy().message;
    return std::nullopt;
}

// Books the take, asks the phone to start and polls until the camera reports this very take. The
// result is the text of what went wrong, or nullopt once the phone records; nullopt also comes
// back when this object ended during the wait.
QCoro::Task<std::optional<std::string>> PhoneCameraControl::startTake(Uuid take, std::filesystem::path sound,
                                                                      std::optional<RecordedScript> script,
                                                                      std::filesystem::path recordings,
                                                                      int pictureDelay, double macTime) {
    if (!peer_) co_return notReadyReason();
    // Both are copies in the coroutine's own frame, because after a sleep this object may be gone
    // and its members with it. The flag must be tested after each wait before any member is used.
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<Timeline> timeline = timeline_;
    bookFolder_ = recordings;
    PhoneTake entry = PhoneTake::make(take, peer_->id, sound.filename().string(),
                                      script ? std::optional(script->name) : std::nullopt, macTime,
                                      wallClock_->wallNow(), script ? std::optional(script->identity) : std::nullopt,
                                      recordings, pictureDelay);
    // Booked before anything is sent, so the phone's answer finds it.
    ledger_->change(recordings, [&](PhoneTakeBook& book) { book.begin(std::move(entry)); });
    LinkLog::messages().notice("Mac asks to start ", take.text(), ", connected ", connection_ ? "true" : "false");
    send(LinkMessage::startTake({take, linkClock_()}));

    // Only the phone's takeStarted, applied by the receive loop between the looks, ends the wait.
    const double deadline = timeline->uptime() + confirmationWait;
    // Comparing with this take's id matters: another take recording on the phone does not count as
    // a start.
    while (timeline->uptime() < deadline && camera_.recordingTake() != take) {
        co_await timeline->sleep(pollInterval);
        if (!*alive) co_return std::nullopt;
    }
    if (camera_.recordingTake() == take) {
        const std::filesystem::path movie =
            recordings / takeText::phoneTakesFolder / (take.text() + ".preview.mov");
        // The writer joins the recorder only after the start is confirmed, so a phone that never
        // starts leaves no writer behind. Preview packets that came before this point belong to no
        // writer and are not recorded.
        previewTakes_->keep(take, makeWriter_(movie));
        co_return std::nullopt;
    }
    // A phone that starts late stops again.
    send(LinkMessage::stopTake({take, linkClock_()}));
    // The entry booked before sending stays in the book, marked failed rather than left recording.
    ledger_->change(folderOfBook(), [&](PhoneTakeBook& book) { book.failed(take); });
    co_return camera_.problem().value_or(std::string(phoneText::didNotStart));
}

// Asks the phone to stop and waits until the camera no longer reports this take, or until the
// deadline. Either way the take is moved on in the book, so a phone that does not answer cannot
// leave it recording for good.
QCoro::Task<> PhoneCameraControl::stopTake(Uuid take, double at) {
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<Timeline> timeline = timeline_;
    send(LinkMessage::stopTake({take, at}));
    const double deadline = timeline->uptime() + confirmationWait;
    while (timeline->uptime() < deadline && camera_.recordingTake() == take) {
        co_await timeline->sleep(pollInterval);
        if (!*alive) co_return;
    }
    // The phone's own takeStopped, when it came first, has moved the take on with its measure.
    ledger_->change(folderOfBook(), [&](PhoneTakeBook& book) {
        // Still recording here means the phone's own measure has not been booked, so the length
        // comes from the Mac's times: a start at 100.0 and a stop at 112.5 give 12.5.
        const PhoneTake* entry = book.entry(take);
        if (entry && entry->status == PhoneTake::Status::recording)
            book.stopped(take, at - entry->macStartTime, std::nullopt);
    });
}

// Saves the preview movie of a take and books its name, unless the finished take has arrived by
// then. The book can change during each await, so it is read again before the outcome is decided.
QCoro::Task<> PhoneCameraControl::savePreviewTake(Uuid take) {
    const std::shared_ptr<bool> alive = alive_;
    // A finishing under way never saw this preview: its outcome decides whether the preview stays.
    co_await finishings_.ended(take);
    if (!*alive) co_return;
    // A local that lives until the coroutine returns, so the hold covers the save as well as the
    // booking or removal after it.
    const TakeSteps::Held saving = previewSaves_.hold(take);
    const PhoneTakeBook before = bookOf(folderOfBook());
    const PhoneTake* found = before.entry(take);
    if (!found) co_return;
    // Copied out because found points into the snapshot, while the save needs a take of its own.
    const PhoneTake entry = *found;
    const std::optional<SavedPreviewTake> saved = co_await previewTakes_->save(entry);
    // Nothing to book when the object ended meanwhile, the save produced no movie or the take has
    // no folder.
    if (!*alive || !saved || !entry.recordings) co_return;
    // The snapshot from before the save is out of date by now; the status must come from the
    // current book.
    const PhoneTakeBook book = bookOf(folderOfBook());
    const PhoneTake* now = book.entry(take);
    if (now && now->status == PhoneTake::Status::received) {
        // The finished take may have taken the preview's place meanwhile; only the preview goes.
        const std::filesystem::path file = *entry.recordings / saved->name;
        // Identity decides, not the name: removing by name alone could delete the finished take. A
        // missing file gives nullopt, which equals no identity, so nothing is removed then.
        if (FileIdentity::of(file) == saved->written) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
        co_return;
    }
    ledger_->change(folderOfBook(), [&](PhoneTakeBook& book) { book.previewSaved(take, saved->name); });
}

void PhoneCameraControl::noteSoundStarted(const std::filesystem::path& folder, Uuid take, double at) {
    ledger_->change(folder, [&](PhoneTakeBook& book) { book.soundStarted(take, at); });
}

// The percentage is there only while a copy has reported progress, the failure mark comes from the
// book, and PreviewTake::caption makes one text of both.
std::string PhoneCameraControl::previewCaption(const Uuid& take) const {
    const PhoneTakeBook book = bookOf(folderOfBook());
    const PhoneTake* entry = book.entry(take);
    const bool failed = entry && entry->status == PhoneTake::Status::failed;
    std::optional<int> percent;
    if (const auto copy = receiver_->copies().find(take); copy != receiver_->copies().end())
        percent = copy->second.percent();
    return PreviewTake::caption(percent, failed);
}

// Entries appear with a copy's first progress report and go when it ends, so a take that only
// waits in the queue gives nullopt.
std::optional<TransferProgress> PhoneCameraControl::copy(const Uuid& take) const {
    const auto found = receiver_->copies().find(take);
    if (found == receiver_->copies().end()) return std::nullopt;
    return found->second;
}

// Lists the running copies that belong to the given script. A copy without a book entry is left
// out, and a take booked without a script matches no name, not even an empty one.
std::vector<std::pair<Uuid, TransferProgress>> PhoneCameraControl::copies(const std::string& script) const {
    const PhoneTakeBook book = bookOf(folderOfBook());
    std::vector<std::pair<Uuid, TransferProgress>> out;
    for (const auto& [take, progress] : receiver_->copies()) {
        const PhoneTake* entry = book.entry(take);
        // A take with a saved preview shows its copy in that row's caption.
        if (entry && entry->script == script && !entry->previewFile) out.emplace_back(take, progress);
    }
    return out;
}

}  // namespace quillaro
