#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/ClockOffset.h"
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/PhoneTake.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

// The records of the phone takes of one recordings folder, in the order they were added; the
// content of its "takes.json". It changes only through the operations below, which never fail:
// one that names a take acts on the first record with that identifier, and one whose take the
// book does not hold leaves the book as it was.
class PhoneTakeBook {
public:
    using Identity = std::function<std::optional<std::string>(const TakeScript&)>;

    PhoneTakeBook() = default;

    const std::vector<PhoneTake>& takes() const { return takes_; }
    // The first record of the take; null when the book does not hold it.
    const PhoneTake* entry(const Uuid& take) const;

    void started(const Uuid& take, double phoneStartTime, const ClockOffset& clock);
    void soundStarted(const Uuid& take, double at);
    // The status becomes waitingForFile whatever it was; settings stay when none are given.
    void stopped(const Uuid& take, double duration, const std::optional<CameraSettings>& settings);
    void previewSaved(const Uuid& take, std::string as);
    void synced(const Uuid& take, const SyncDecision& decision);
    void copied(const Uuid& take);
    void received(const Uuid& take);
    void failed(const Uuid& take);
    // Fills in a take the phone offers while it is still recording; any other status is kept.
    void offered(const FileOffer& offer);

    // Replaces every record of the take, appending the new one last.
    void begin(PhoneTake take);
    // Appends a record for each offered take the book did not hold before the call, waiting for
    // its file and with no sound of the computer's. `identity` is asked once per adopted offer
    // that names a script; a take without a recording time gets the clock's wall time.
    void adopt(const std::vector<FileOffer>& offers, const Uuid& from,
               const std::optional<std::filesystem::path>& recordings, const Identity& identity, const Clock& clock);

    std::vector<PhoneTake> waiting() const;
    std::vector<PhoneTake> fetchable() const;
    std::vector<PhoneTake> copiedTakes() const;
    // Whether the computer has already stopped or given up the take: some record of it has left
    // `recording`.
    bool needsStopping(const Uuid& take) const;

    // {"takes": [...]} in book order, as compact text: the content of the ledger file. Throws
    // JsonError as PhoneTake::write does.
    std::string encoded() const;
    // The tree of that text.
    Json toJson() const;
    // Throws JsonError when "takes" or any take in it cannot be read; nothing of a partly read
    // book is kept.
    static PhoneTakeBook fromJson(const Json& value);

    bool operator==(const PhoneTakeBook&) const = default;

private:
    PhoneTake* first(const Uuid& take);
    std::vector<PhoneTake> withStatus(std::initializer_list<PhoneTake::Status> statuses) const;

    std::vector<PhoneTake> takes_;
};

}  // namespace quillaro
