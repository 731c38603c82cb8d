#pragma once

#include <filesystem>
#include <map>

#include "quillaro/link/PhoneTakeBook.h"

namespace quillaro {

// The application's one cache of take books, by recordings folder, each the content of the
// folder's ".Quillaro iPhone takes/takes.json". Main thread only.
class PhoneTakeLedger {
public:
    virtual ~PhoneTakeLedger() = default;

    // The cached book of the folder, else the one its file holds (an empty book when there is
    // none or it cannot be read), cached from then on.
    virtual PhoneTakeBook book(const std::filesystem::path& recordings) = 0;
    virtual const std::map<std::filesystem::path, PhoneTakeBook>& books() const = 0;
    virtual void store(const std::filesystem::path& recordings, PhoneTakeBook book) = 0;
    // Writes the folder's file; a failure leaves the file there was.
    virtual void write(const PhoneTakeBook& book, const std::filesystem::path& recordings) = 0;
    // Tells the ledger's observers that a stored book changed.
    virtual void raiseRevision() = 0;
};

}  // namespace quillaro
