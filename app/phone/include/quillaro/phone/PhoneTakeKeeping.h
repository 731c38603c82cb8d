#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "quillaro/link/FileOffer.h"
#include "quillaro/link/PhoneTake.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The take book as the take receiver changes it: the receiver knows the phone's files, its keeper
// knows which book is in force, which phone was connected and how the phone's scripts map onto
// the library's, and finishes the takes copied. Main thread only; only finishing throws or waits.
class PhoneTakeKeeping {
public:
    virtual ~PhoneTakeKeeping() = default;

    // The book's takes that still wait for their phone file.
    virtual std::vector<PhoneTake> fetchable() = 0;
    // Books the offered takes the book does not hold yet.
    virtual void adopt(const std::vector<FileOffer>& offers) = 0;
    // The receiver is about to fetch the offer's file.
    virtual void offered(const FileOffer& offer) = 0;
    // The take's file arrived whole; its entry as booked, none when the book lacks it.
    virtual std::optional<PhoneTake> copied(const Uuid& take) = 0;
    virtual void failed(const Uuid& take) = 0;
    // Turns the take's verified copy into its finished recording; throws what made that fail.
    virtual QCoro::Task<> finishTake(PhoneTake take, std::filesystem::path file) = 0;
};

}  // namespace quillaro
