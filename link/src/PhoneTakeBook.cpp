/*
 * Keeps the computer's list of takes and moves each record through its states. begin and adopt add
 * records; the methods named after events look a record up by its take, store what the event
 * brought and do nothing when the take is not in the book. The lists handed out by state are
 * copies in book order. encoded writes the whole book as text, and fromJson restores it from the
 * parsed form.
 */
#include "quillaro/link/PhoneTakeBook.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/JsonWriter.h"

namespace quillaro {

using Status = PhoneTake::Status;

// The pointer leads into the vector, so it must not be kept across begin, adopt or anything else
// that changes the list. An unknown take gives nullptr.
const PhoneTake* PhoneTakeBook::entry(const Uuid& take) const {
    const auto found = std::find_if(takes_.begin(), takes_.end(), [&](const PhoneTake& t) { return t.take == take; });
    return found == takes_.end() ? nullptr : &*found;
}

// Reuses the const search. Casting const away is legal here because this method runs on a book
// that is itself not const.
PhoneTake* PhoneTakeBook::first(const Uuid& take) { return const_cast<PhoneTake*>(std::as_const(*this).entry(take)); }

void PhoneTakeBook::started(const Uuid& take, double phoneStartTime, const ClockOffset& clock) {
    if (auto* record = first(take)) {
        record->phoneStartTime = phoneStartTime;
        // The conversion may have no answer; the field is then left empty, and pictureLead gives
        // nothing either.
        record->phoneStartOnMacClock = clock.localTime(phoneStartTime);
    }
}

void PhoneTakeBook::soundStarted(const Uuid& take, double at) {
    if (auto* record = first(take)) record->soundStartTime = at;
}

void PhoneTakeBook::stopped(const Uuid& take, double duration, const std::optional<CameraSettings>& settings) {
    if (auto* record = first(take)) {
        record->duration = duration;
        // A stop without settings keeps those the record already holds.
        if (settings) record->settings = settings;
        record->status = Status::waitingForFile;
    }
}

void PhoneTakeBook::previewSaved(const Uuid& take, std::string as) {
    if (auto* record = first(take)) record->previewFile = std::move(as);
}

void PhoneTakeBook::synced(const Uuid& take, const SyncDecision& decision) {
    if (auto* record = first(take)) record->sync = decision;
}

void PhoneTakeBook::copied(const Uuid& take) {
    if (auto* record = first(take)) record->status = Status::copied;
}

void PhoneTakeBook::received(const Uuid& take) {
    if (auto* record = first(take)) record->status = Status::received;
}

void PhoneTakeBook::failed(const Uuid& take) {
    if (auto* record = first(take)) record->status = Status::failed;
}

void PhoneTakeBook::offered(const FileOffer& offer) {
    auto* record = first(offer.take);
    // An offer moves a take on only while it is still marked as recording, for instance when no
    // stop was noted. A later or repeated offer therefore cannot pull a copied or received take
    // back to waiting.
    if (!record || record->status != Status::recording) return;
    record->duration = offer.duration;
    record->settings = offer.settings;
    record->setSilenced(offer.silenced());
    record->status = Status::waitingForFile;
}

void PhoneTakeBook::begin(PhoneTake take) {
    // Drops an older record of the same take first, so lookups cannot find outdated data. The new
    // record goes to the end and keeps nothing of the old one.
    std::erase_if(takes_, [&](const PhoneTake& t) { return t.take == take.take; });
    takes_.push_back(std::move(take));
}

void PhoneTakeBook::adopt(const std::vector<FileOffer>& offers, const Uuid& from,
                          const std::optional<std::filesystem::path>& recordings, const Identity& identity,
                          const Clock& clock) {
    // Takes already in the book are left untouched, whatever the offer says about them; the set
    // spares a search through the list for each offer.
    std::unordered_set<Uuid> held;
    for (const auto& t : takes_) held.insert(t.take);
    for (const auto& offer : offers) {
        if (held.contains(offer.take)) continue;
        std::optional<std::string> script, scriptIdentity;
        // The identity is asked for only when the offer names a script; otherwise title and
        // identity both stay empty.
        if (offer.script) {
            script = offer.script->title;
            scriptIdentity = identity(*offer.script);
        }
        // An offer without a recording date is dated with the present wall time.
        auto record = PhoneTake::make(offer.take, from, "", std::move(script), 0,
                                      offer.recordedAt.value_or(clock.wallNow()), std::move(scriptIdentity), recordings,
                                      std::nullopt);
        record.duration = offer.duration;
        record.settings = offer.settings;
        record.setSilenced(offer.silenced());
        record.status = Status::waitingForFile;
        takes_.push_back(std::move(record));
    }
}

std::vector<PhoneTake> PhoneTakeBook::withStatus(std::initializer_list<Status> statuses) const {
    std::vector<PhoneTake> found;
    for (const auto& t : takes_)
        if (std::find(statuses.begin(), statuses.end(), t.status) != statuses.end()) found.push_back(t);
    return found;
}

std::vector<PhoneTake> PhoneTakeBook::waiting() const { return withStatus({Status::waitingForFile}); }
// Wider than waiting: a take still marked as recording is included, the state in which offered can
// still move it on.
std::vector<PhoneTake> PhoneTakeBook::fetchable() const { return withStatus({Status::recording, Status::waitingForFile}); }
std::vector<PhoneTake> PhoneTakeBook::copiedTakes() const { return withStatus({Status::copied}); }

// False both for a take still recording and for one the book does not know, so false alone does
// not prove that the take is running.
bool PhoneTakeBook::needsStopping(const Uuid& take) const {
    return std::any_of(takes_.begin(), takes_.end(),
                       [&](const PhoneTake& t) { return t.take == take && t.status != Status::recording; });
}

std::string PhoneTakeBook::encoded() const {
    // About 800 bytes a finished take, so the text seldom grows twice.
    JsonWriter out(16 + takes_.size() * 800);
    out.beginObject();
    out.key("takes");
    out.beginArray();
    for (const PhoneTake& take : takes_) take.write(out);
    out.endArray();
    out.endObject();
    return std::move(out).text();
}

// Goes through the text so that PhoneTake::write stays the one description of the layout.
Json PhoneTakeBook::toJson() const { return json::parse(encoded()); }

PhoneTakeBook PhoneTakeBook::fromJson(const Json& value) {
    PhoneTakeBook book;
    book.takes_ = linkjson::readList<PhoneTake>(json::member(value, "takes"));
    return book;
}

}  // namespace quillaro
