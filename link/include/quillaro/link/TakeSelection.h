#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "quillaro/link/PhoneTakeIndex.h"

namespace quillaro {

// The takes picked in the phone's take list, with the rules for sharing and deleting them.
class TakeSelection {
public:
    // What deleting the picked takes would lose.
    struct Deletion {
        int count = 0;     // picked takes found in the index
        int notOnMac = 0;  // of those, the ones the computer does not have yet

        bool isOnMac() const { return notOnMac == 0; }
        std::string message() const;
        bool operator==(const Deletion&) const = default;
    };

    // A take can be shared once its file is finished and its checksum known.
    static bool canShare(const PhoneTakeIndex::Entry& entry) { return entry.sha256.has_value(); }

    const std::unordered_set<Uuid>& ids() const { return ids_; }
    bool contains(const Uuid& take) const { return ids_.contains(take); }
    void toggle(const Uuid& take);
    void selectAll(const PhoneTakeIndex& index);
    void clear() { ids_.clear(); }
    // Drops the picks of takes the index no longer lists.
    void keepOnly(const PhoneTakeIndex& index);

    std::vector<PhoneTakeIndex::Entry> shareable(const std::vector<PhoneTakeIndex::Entry>& entries) const;
    Deletion deletion(const PhoneTakeIndex& index) const;

    bool operator==(const TakeSelection&) const = default;

private:
    std::unordered_set<Uuid> ids_;
};

}  // namespace quillaro
