// The take book as the take receiver changes it.

#include <algorithm>

#include "quillaro/library/PhoneScripts.h"
#include "quillaro/phone/PhoneCameraControl.h"

namespace quillaro {

std::vector<PhoneTake> PhoneCameraControl::fetchable() { return bookOf(folderOfBook()).fetchable(); }

void PhoneCameraControl::adopt(const std::vector<FileOffer>& offers) {
    // Booking needs the phone's id, so without a peer the offers are left alone.
    if (!peer_) return;
    const std::filesystem::path folder = folderOfBook();
    const std::filesystem::path key = PhoneTakeLedger::keyOf(folder);
    // A take another folder's book holds is that folder's, with the computer's sound: booked here
    // too it would be finished without it.
    std::vector<FileOffer> unheld;
    for (const FileOffer& offer : offers) {
        // Only books of other folders count. A take already in this folder's own book is still
        // passed on to adopt().
        const bool held = std::any_of(ledger_->books().begin(), ledger_->books().end(), [&](const auto& other) {
            return other.first != key && other.second.entry(offer.take) != nullptr;
        });
        if (!held) unheld.push_back(offer);
    }
    const std::optional<ScriptLibrary> library = scripts_();
    // Prefers the identity the script itself carries, then looks its id up in the library; with
    // neither, the take is booked without one.
    const PhoneTakeBook::Identity identity = [&](const TakeScript& script) -> std::optional<std::string> {
        if (script.macIdentity) return script.macIdentity;
        if (library) return PhoneScriptSync::identity(script.id, *library);
        return std::nullopt;
    };
    ledger_->change(folder, [&](PhoneTakeBook& book) { book.adopt(unheld, peer_->id, folder, identity, *wallClock_); });
}

void PhoneCameraControl::offered(const FileOffer& offer) {
    ledger_->change(folderOfBook(), [&](PhoneTakeBook& book) { book.offered(offer); });
}

std::optional<PhoneTake> PhoneCameraControl::copied(const Uuid& take) {
    const std::filesystem::path folder = folderOfBook();
    ledger_->change(folder, [&](PhoneTakeBook& book) { book.copied(take); });
    // Read after the change, so the returned take already reflects the copy.
    const PhoneTakeBook book = bookOf(folder);
    // Returned by value, because entry() points into the local book, which ends with this
    // function. An unknown take gives nullopt.
    if (const PhoneTake* entry = book.entry(take)) return *entry;
    return std::nullopt;
}

// Changes only the book of the current folder, as offered() and copied() do.
void PhoneCameraControl::failed(const Uuid& take) {
    ledger_->change(folderOfBook(), [&](PhoneTakeBook& book) { book.failed(take); });
}

}  // namespace quillaro
