/*
 * Turns a received phone take into a finished recording in its recordings folder. finishTake()
 * keeps one job per take id and picks joinWithMacSound() or withPhoneSound(); callers who come
 * while it runs wait through JobEnd and share its outcome. Inside a job the heavy steps go through
 * offMain(), with the take book changed in between. The order is fixed: make the file, tag it,
 * mark the take received, then file the originals. If making the file fails, the target is removed
 * and the take marked failed.
 */
#include "quillaro/phone/PhoneTakeFinisher.h"

#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrent>
#include <qcoro/qcorofuture.h>

#include "quillaro/core/LibraryNaming.h"
#include "quillaro/core/RecordingName.h"
#include "quillaro/core/TimeZone.h"
#include "quillaro/engine/TakeCombiner.h"
#include "quillaro/engine/TakeSilencer.h"
#include "quillaro/engine/TakeSync.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/library/PreviewReplacement.h"
#include "quillaro/library/RecordingLink.h"
#include "quillaro/platform/Files.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeFileWork.h"

namespace quillaro {

namespace fs = std::filesystem;

// One finishing job, and how it ended once it has.
struct PhoneTakeFinisher::Job {
    bool ended = false;
    std::exception_ptr error;
    // Callers suspended until the job ends; each handle is resumed once, because end() empties the
    // list as it goes through it.
    std::vector<std::coroutine_handle<>> waiting;

    void end(std::exception_ptr outcome) {
        // Set before anyone is resumed, so a caller who awaits from now on passes straight through
        // await_ready().
        ended = true;
        error = std::move(outcome);
        // Resumed from the event loop, not from inside the job that ends.
        for (std::coroutine_handle<> caller : std::exchange(waiting, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [caller] { caller.resume(); }, Qt::QueuedConnection);
    }
};

// Awaits the end of a job and ends as it did. Copies of it await the same job.
struct PhoneTakeFinisher::JobEnd {
    // Shared ownership keeps the job and its outcome alive for waiters after finishTake() has
    // erased it from the map.
    std::shared_ptr<Job> job;

    bool await_ready() const noexcept { return job->ended; }
    void await_suspend(std::coroutine_handle<> caller) { job->waiting.push_back(caller); }
    void await_resume() const {
        // Each waiter gets the job's own exception, as if it had done the work itself.
        if (job->error) std::rethrow_exception(job->error);
    }
};

using namespace phone_detail;

namespace {

using Originals = std::vector<std::pair<fs::path, std::string>>;

void tagFinished(const fs::path& finished, const PhoneTake& take) {
    if (take.scriptIdentity) quietly([&] { RecordingLink::tag(finished, *take.scriptIdentity); });
    quietly([&] { PhoneTakeMark::clear(finished); });
    setFinishedDate(finished, take);
}

void fileOriginals(Originals originals, const fs::path& finished, const fs::path& recordings, bool deletes) {
    // Originals already gone are dropped first, so only existing files are deleted or kept; if
    // none remain, there is nothing to do.
    std::erase_if(originals, [](const auto& original) { return !files::exists(original.first); });
    if (originals.empty()) return;
    if (deletes) {
        for (const auto& [file, name] : originals) removeQuietly(file);
        return;
    }
    quietly([&] { PhoneOriginals::keep(originals, finished, recordings); });
}

struct Finishing {
    std::shared_ptr<PhoneTakeLedger> ledger;
    bool deletesOriginals = false;
    PhoneTake take;
    fs::path file;
    fs::path recordings;

    // Builds a path in the phone takes folder from the take's id plus a suffix, so the files of
    // different takes don't collide.
    fs::path hidden(const std::string& suffix) const {
        return recordings / takeText::phoneTakesFolder / (take.take.text() + suffix);
    }
    // Takes a member function of the book, so failed and received go through the same ledger
    // change.
    void mark(void (PhoneTakeBook::*status)(const Uuid&)) {
        ledger->change(recordings, [&](PhoneTakeBook& b) { (b.*status)(take.take); });
    }
};

// Combines the phone's picture with the computer's sound. If a preview recording exists for the
// take, the result replaces it in place; otherwise it becomes a new file under a unique name.
QCoro::Task<> joinWithMacSound(Finishing job) {
    const fs::path sound = job.hidden(".m4a");
    const fs::path previewOriginal = job.hidden(".preview-original.mov");
    std::optional<fs::path> preview;
    fs::path target;
    bool previewCopied = false;
    SyncDecision decision;
    const std::optional<double> estimate = job.take.pictureLead();
    // The delay is divided by 1000, so 250 becomes 0.25; a missing one counts as zero.
    const double pictureDelay = job.take.pictureDelay ? double(*job.take.pictureDelay) / 1000.0 : 0.0;
    std::exception_ptr failure;
    // The steps are named: GCC 12 may destroy a lambda made inside a co_await twice.
    const std::function<void()> prepare = [&] {
        preview = PhoneTakeMark::preview(job.take.take, job.recordings);
        // With a preview the result is first written to a scratch file, so the preview remains
        // untouched until combining has succeeded.
        target = preview ? PreviewReplacement::scratch(*preview) : PhoneTakeFinisher::uniqueTakeURL(job.take, job.recordings);
        if (preview) {
            // fs::copy_file refuses an existing destination by default, so a copy left from an
            // earlier attempt would make this one fail.
            removeQuietly(previewOriginal);
            std::error_code copyFailed;
            // A failed copy doesn't stop the job. It only means there is no preview original to
            // file or clean up later.
            previewCopied = fs::copy_file(*preview, previewOriginal, copyFailed) && !copyFailed;
        }
        decision = TakeSync::decide(job.file.string(), sound.string(), estimate, pictureDelay);
    };
    const std::function<void()> combine = [&] {
        TakeCombiner::combine(job.file.string(), sound.string(), decision.lead, target.string());
        if (preview) PreviewReplacement::replace(*preview, target);
    };
    try {
        co_await offMain(prepare);
        // The decision is booked between the two steps, so it is on record even if combining then
        // fails.
        job.ledger->change(job.recordings, [&](PhoneTakeBook& b) { b.synced(job.take.take, decision); });
        co_await offMain(combine);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Empty if the first step failed before choosing a target. Otherwise this is the scratch
        // file or the reserved new one, never the preview itself.
        if (!target.empty()) removeQuietly(target);
        if (previewCopied) removeQuietly(previewOriginal);
        job.mark(&PhoneTakeBook::failed);
        std::rethrow_exception(failure);
    }
    const fs::path finished = preview ? *preview : target;
    Originals originals{{job.file, "iPhone picture.mov"}, {sound, "Mac sound.m4a"}};
    if (previewCopied) originals.emplace_back(previewOriginal, "Preview.mov");
    const std::function<void()> tag = [&] { tagFinished(finished, job.take); };
    const std::function<void()> file = [&] { fileOriginals(originals, finished, job.recordings, job.deletesOriginals); };
    co_await offMain(tag);
    // Marked before the originals are filed, so trouble with filing cannot turn a finished take
    // into a failed one.
    job.mark(&PhoneTakeBook::received);
    co_await offMain(file);
}

// Makes the recording from the phone's file alone, with the sound it carries. Gaps to be silenced
// need TakeSilencer; without any, a plain copy is enough.
QCoro::Task<> withPhoneSound(Finishing job) {
    fs::path target;
    std::exception_ptr failure;
    const std::function<void()> make = [&] {
        target = PhoneTakeFinisher::uniqueTakeURL(job.take, job.recordings);
        const std::vector<SoundGap> gaps = job.take.silenced();
        if (!gaps.empty()) {
            TakeSilencer::silence(job.file.string(), gaps, target.string());
        } else {
            // uniqueTakeURL() has already created an empty file at the target, so without
            // overwriting the copy would fail.
            fs::copy_file(job.file, target, fs::copy_options::overwrite_existing);
        }
    };
    try {
        co_await offMain(make);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!target.empty()) removeQuietly(target);
        job.mark(&PhoneTakeBook::failed);
        std::rethrow_exception(failure);
    }
    const Originals originals{{job.file, "iPhone picture.mov"}};
    const std::function<void()> tag = [&] { tagFinished(target, job.take); };
    const std::function<void()> file = [&] { fileOriginals(originals, target, job.recordings, job.deletesOriginals); };
    co_await offMain(tag);
    job.mark(&PhoneTakeBook::received);
    co_await offMain(file);
}

}  // namespace

PhoneTakeFinisher::PhoneTakeFinisher(std::shared_ptr<PhoneTakeLedger> ledger, std::function<bool()> deletesOriginals)
    : ledger_(std::move(ledger)), deletesOriginals_(std::move(deletesOriginals)) {}

// Tells a finishTake() still suspended that finishing_ is gone; the flag itself lives on through
// the shared pointer it holds.
PhoneTakeFinisher::~PhoneTakeFinisher() { *alive_ = false; }

QCoro::Task<> PhoneTakeFinisher::finishTake(PhoneTake take, fs::path file) {
    // Copied now because take is moved into the job below, while the id is still needed to erase
    // the entry.
    const Uuid id = take.take;
    if (const auto running = finishing_.find(id); running != finishing_.end()) {
        JobEnd ending{running->second};
        co_await ending;
        co_return;
    }
    // Thrown before a job is registered, so no entry is left behind that would never end.
    if (!take.recordings) throw CombineFailure::noSound();
    const auto job = std::make_shared<Job>();
    // Registered before the first wait, so a second call for this take finds the job instead of
    // starting another.
    finishing_[id] = job;
    const std::shared_ptr<bool> alive = alive_;
    // Whether to delete originals is asked once, here; changing the setting during the job has no
    // effect on it.
    Finishing finishing{ledger_, deletesOriginals_ && deletesOriginals_(), std::move(take), std::move(file), {}};
    finishing.recordings = *finishing.take.recordings;
    std::exception_ptr failure;
    try {
        QCoro::Task<> work = finishing.take.hasMacSound() ? joinWithMacSound(std::move(finishing))
                                                          : withPhoneSound(std::move(finishing));
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    // Erased before the job ends, so a waiter who tries again after a failure starts a new job
    // instead of finding the old one. The map is only touched if the finisher still exists.
    if (*alive) finishing_.erase(id);
    job->end(failure);
    if (failure) std::rethrow_exception(failure);
}

// Returns a path where an empty file has just been created, which reserves the name. The caller
// has to overwrite that file, or remove it on failure.
fs::path PhoneTakeFinisher::uniqueTakeURL(const PhoneTake& take, const fs::path& recordings) {
    const std::string base =
        fs::path(RecordingName::file(take.script, take.recordedAt, TimeZone::current(), RecordingName::Kind::video))
            .stem()
            .string();
    std::vector<std::string> taken;
    try {
        // Each name as it is too: a folder "Talk 2026-03-03 at 14.30.00" has no extension to lose.
        for (const std::string& name : files::listNames(recordings)) {
            taken.push_back(name);
            // Stems are compared too, so an existing "Talk.m4a" also rules out "Talk" for the new
            // .mov.
            taken.push_back(fs::path(name).stem().string());
        }
    } catch (const FileError&) {
        // An unlistable folder has no names to avoid; creating the file below tells the truth.
    }
    quietly([&] { files::createDirectories(recordings); });
    while (true) {
        const std::string name = LibraryNaming::unique(base, taken);
        const fs::path url = recordings / (name + ".mov");
        try {
            // Exclusive creation makes checking and claiming a name one step, so two takes
            // finishing together cannot get the same file.
            files::createExclusive(url, "");
            return url;
        } catch (const FileError& e) {
            // Taken since the listing: the next number.
            if (!e.alreadyExists()) throw;
            // Adding the refused name makes unique() offer a different one, so the loop moves
            // forward.
            taken.push_back(name);
        }
    }
}

}  // namespace quillaro
