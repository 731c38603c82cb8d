/*
 * Keeps the set of chosen take ids and answers what can be done with them. The ids say nothing
 * about the takes themselves, so sharing and deleting look them up in the entries or index passed
 * in.
 */
#include "quillaro/link/TakeSelection.h"

#include "LinkTexts.h"

namespace quillaro {

std::string TakeSelection::Deletion::message() const {
    // Also the answer for an empty deletion, where both counts are 0.
    if (notOnMac == 0) return std::string(count == 1 ? linkTexts::oneOnComputer : linkTexts::allOnComputer);
    if (count == notOnMac) return std::string(count == 1 ? linkTexts::oneNotOnComputer : linkTexts::noneOnComputer);
    return std::to_string(notOnMac) + std::string(linkTexts::someNotOnComputer);
}

void TakeSelection::toggle(const Uuid& take) {
    // erase returns how many it removed, so 0 means the take was not chosen and is added now.
    if (!ids_.erase(take)) ids_.insert(take);
}

void TakeSelection::selectAll(const PhoneTakeIndex& index) {
    ids_.clear();
    for (const auto& entry : index.takes()) ids_.insert(entry.take);
}

void TakeSelection::keepOnly(const PhoneTakeIndex& index) {
    std::unordered_set<Uuid> listed;
    for (const auto& entry : index.takes())
        if (ids_.contains(entry.take)) listed.insert(entry.take);
    ids_ = std::move(listed);
}

std::vector<PhoneTakeIndex::Entry> TakeSelection::shareable(const std::vector<PhoneTakeIndex::Entry>& entries) const {
    // The result follows the order of the entries, as the set has none.
    std::vector<PhoneTakeIndex::Entry> found;
    for (const auto& entry : entries)
        if (contains(entry.take) && canShare(entry)) found.push_back(entry);
    return found;
}

TakeSelection::Deletion TakeSelection::deletion(const PhoneTakeIndex& index) const {
    Deletion deletion;
    for (const auto& entry : index.takes()) {
        // Chosen ids that the index no longer lists are not counted.
        if (!contains(entry.take)) continue;
        ++deletion.count;
        if (!entry.isSent) ++deletion.notOnMac;
    }
    return deletion;
}

}  // namespace quillaro
