// The phone's part in a take: the computer records only the sound, into the hidden phone-takes
// folder, while the paired phone films.

#include <QPointer>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/link/LinkClock.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

QCoro::Task<bool> TakeController::startPhoneTake(std::optional<RecordedScript> script, std::shared_ptr<TakeTask> task) {
    const QPointer<TakeController> self(this);
    const Uuid take = Uuid::random();
    const std::filesystem::path folder = settings_.recordingsFolder() / takeText::phoneTakesFolder;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path sound = folder / (take.text() + std::string(takeText::phoneSoundExtension));

    // Read before the sound starts: the phone lines its picture up against this moment.
    const double macTime = LinkClock::now();
    recorder_.startSound(sound, now());
    if (const auto& failure = recorder_.failure()) {
        setPhase(take_phase::Failed{*failure});
        co_return false;
    }
    const std::optional<std::string> refused = co_await phone_->startTake(
        take, sound, std::move(script), settings_.recordingsFolder(), phonePictureDelay(), macTime);
    if (!self) co_return false;
    if (refused) {
        co_await recorder_.stop();
        if (!self) co_return false;
        // Cancelled while the phone answered: an abandoned take, not a failed one.
        if (task->isCancelled()) {
            discardRecording();
        } else {
            setPhase(take_phase::Failed{*refused});
        }
        co_return false;
    }
    setPhoneTake(take);
    co_return true;
}

QCoro::Task<> TakeController::endPhoneTake(Uuid take) {
    const QPointer<TakeController> self(this);
    if (const auto first = recorder_.firstSoundTime()) {
        phone_->noteSoundStarted(phone_->ledgerFolder(), take, *first);
    }
    co_await phone_->stopTake(take, LinkClock::now());
    if (self) setPhoneTake(std::nullopt);
}

int TakeController::phonePictureDelay() const {
    const auto& phone = settings_.phoneCameraID();
    if (!phone) return 0;
    const auto& adjustments = settings_.cameraAdjustments();
    const auto found = adjustments.find(std::string(takeText::phoneCameraKeyPrefix) + phone->text());
    return found == adjustments.end() ? 0 : int(std::int64_t(found->second.pictureDelay));
}

}  // namespace quillaro
