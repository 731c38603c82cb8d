/*
 * Keeps the list of recorded takes and works out which files can be offered. add stores an entry
 * without size or checksum, needingChecksum finds entries that lack the checksum, and ready
 * supplies both values and returns the offer. offers then gathers what is unsent, and markSent and
 * removeSent retire entries. The index touches no files: it returns the names, and deleting them
 * is up to the caller.
 */
#include "quillaro/link/PhoneTakeIndex.h"

#include <algorithm>

#include "quillaro/link/LinkJson.h"

namespace quillaro {
namespace {

Json entryJson(const PhoneTakeIndex::Entry& e) {
    Json object = Json::object();
    object["take"] = e.take.text();
    object["fileName"] = e.fileName;
    object["settings"] = e.settings.toJson();
    object["duration"] = json::number(e.duration);
    object["recordedAt"] = json::referenceDate(e.recordedAt);
    // Size and checksum are missing until ready has run, and their keys are then left out.
    if (e.byteCount) object["byteCount"] = *e.byteCount;
    if (e.sha256) object["sha256"] = *e.sha256;
    object["isSent"] = e.isSent;
    if (e.soundGaps) object["soundGaps"] = SoundGap::toJson(*e.soundGaps);
    if (e.script) object["script"] = e.script->toJson();
    if (e.startedOnPhone) object["startedOnPhone"] = *e.startedOnPhone;
    return object;
}

PhoneTakeIndex::Entry readEntry(const Json& value) {
    json::asObject(value);
    std::optional<std::vector<SoundGap>> gaps;
    // The optional parts are read beforehand because their parsers may run only when the key is
    // there.
    if (const Json* listed = json::optionalMember(value, "soundGaps")) gaps = SoundGap::listFromJson(*listed);
    std::optional<TakeScript> script;
    if (const Json* named = json::optionalMember(value, "script")) script = TakeScript::fromJson(*named);
    // Filled by position: the order must match the declaration of Entry, as must the list in add.
    return {linkjson::requireUuid(value, "take"),
            json::requireString(value, "fileName"),
            CameraSettings::fromJson(json::member(value, "settings")),
            json::requireNumber(value, "duration"),
            linkjson::requireDate(value, "recordedAt"),
            json::optionalInteger(value, "byteCount"),
            json::optionalString(value, "sha256"),
            json::requireBool(value, "isSent"),
            std::move(gaps),
            std::move(script),
            json::optionalBool(value, "startedOnPhone")};
}

}  // namespace

std::optional<FileOffer> PhoneTakeIndex::Entry::offer() const {
    // Both values are needed, so an entry still waiting for its checksum gives no offer. Missing
    // gaps are passed on as an empty list.
    if (!byteCount || !sha256) return std::nullopt;
    return FileOffer::make(take, *byteCount, *sha256, settings, duration, recordedAt,
                           soundGaps.value_or(std::vector<SoundGap>{}), script);
}

void PhoneTakeIndex::add(const Uuid& take, std::string fileName, const CameraSettings& settings, double duration,
                         Date recordedAt, std::vector<SoundGap> silenced, std::optional<TakeScript> script,
                         bool startedOnPhone) {
    // Adding a take again starts it afresh: the old entry goes, and with it the size, the checksum
    // and the sent mark.
    remove(take);
    std::optional<std::vector<SoundGap>> gaps;
    if (!silenced.empty()) gaps = std::move(silenced);
    // The two empty values are size and checksum, and false is the sent mark. A start on the phone
    // is stored as true or not at all, so false never reaches the JSON from here.
    takes_.push_back({take, std::move(fileName), settings, duration, recordedAt, std::nullopt, std::nullopt, false,
                      std::move(gaps), std::move(script), startedOnPhone ? std::optional<bool>(true) : std::nullopt});
    // Sorting is stable, so takes with the same date stay in the order they were added. It moves
    // entries about, and iterators from first do not survive it.
    std::stable_sort(takes_.begin(), takes_.end(),
                     [](const Entry& a, const Entry& b) { return a.recordedAt < b.recordedAt; });
}

std::optional<FileOffer> PhoneTakeIndex::ready(const Uuid& take, std::int64_t byteCount, std::string sha256) {
    const auto found = first(take);
    // The take may have been removed while its checksum was being worked out; there is then
    // nothing to offer.
    if (found == takes_.end()) return std::nullopt;
    found->byteCount = byteCount;
    found->sha256 = std::move(sha256);
    return found->offer();
}

std::vector<PhoneTakeIndex::Entry>::iterator PhoneTakeIndex::first(const Uuid& take) {
    return std::find_if(takes_.begin(), takes_.end(), [&](const Entry& e) { return e.take == take; });
}

// Returns a copy, so later changes to the index do not reach the caller's entry.
std::optional<PhoneTakeIndex::Entry> PhoneTakeIndex::entry(const Uuid& take) const {
    const auto found = std::find_if(takes_.begin(), takes_.end(), [&](const Entry& e) { return e.take == take; });
    if (found == takes_.end()) return std::nullopt;
    return *found;
}

std::vector<FileOffer> PhoneTakeIndex::offers(bool includingPhoneTakes) const {
    std::vector<FileOffer> offers;
    for (const auto& e : takes_) {
        // Sent takes are skipped in any case, and takes begun on the phone unless the caller asks
        // for them. An entry with no startedOnPhone counts as not begun there.
        if (e.isSent || (!includingPhoneTakes && e.startedOnPhone.value_or(false))) continue;
        if (auto offer = e.offer()) offers.push_back(std::move(*offer));
    }
    return offers;
}

std::vector<PhoneTakeIndex::Entry> PhoneTakeIndex::needingChecksum() const {
    std::vector<Entry> found;
    // Looks at the checksum alone, so an entry marked as sent is listed too if it has none.
    std::copy_if(takes_.begin(), takes_.end(), std::back_inserter(found), [](const Entry& e) { return !e.sha256; });
    return found;
}

PhoneTakeIndex::AfterSending PhoneTakeIndex::markSent(const Uuid& take, bool keepCopy) {
    const auto found = first(take);
    // An unknown take asks for no deletion, so a second receipt after the entry is gone has no
    // effect.
    if (found == takes_.end()) return Keep{};
    if (keepCopy) {
        found->isSent = true;
        return Keep{};
    }
    // The name must be copied before the erase, which leaves found invalid.
    Delete deleted{found->fileName};
    takes_.erase(found);
    return deleted;
}

std::vector<std::string> PhoneTakeIndex::removeSent() {
    std::vector<std::string> names;
    // Names are gathered first, since the erase destroys the entries that hold them.
    for (const auto& e : takes_)
        if (e.isSent) names.push_back(e.fileName);
    std::erase_if(takes_, [](const Entry& e) { return e.isSent; });
    return names;
}

void PhoneTakeIndex::remove(const Uuid& take) {
    std::erase_if(takes_, [&](const Entry& e) { return e.take == take; });
}

Json PhoneTakeIndex::toJson() const {
    Json object = Json::object();
    object["takes"] = linkjson::listJson(takes_, entryJson);
    return object;
}

PhoneTakeIndex PhoneTakeIndex::fromJson(const Json& value) {
    PhoneTakeIndex index;
    // Entries stay in the order read; the next add sorts them by date.
    index.takes_ = linkjson::readList(json::member(value, "takes"), readEntry);
    return index;
}

}  // namespace quillaro
