#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quillaro/link/CameraSettings.h"
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/PhoneScript.h"
#include "quillaro/link/SoundGap.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The phone side's index of the takes it has filmed and still holds, from which it builds its
// offers. A take is recorded (no size or checksum), then ready, then settled once the computer
// has it. Operations that name a take act on its first entry, except add and remove (all).
class PhoneTakeIndex {
public:
    struct Entry {
        Uuid take;
        std::string fileName;
        CameraSettings settings;
        double duration = 0;
        Date recordedAt;
        std::optional<std::int64_t> byteCount;
        std::optional<std::string> sha256;  // 64 lower-case hexadecimal digits
        bool isSent = false;                // the computer has it and the phone kept its copy
        std::optional<std::vector<SoundGap>> soundGaps;
        std::optional<TakeScript> script;
        std::optional<bool> startedOnPhone;

        // The offer of a ready take: none until both size and checksum are known.
        std::optional<FileOffer> offer() const;
        bool operator==(const Entry&) const = default;
    };

    // What becomes of a take's file once the computer has it.
    struct Delete {
        std::string fileName;
        bool operator==(const Delete&) const = default;
    };
    struct Keep {
        bool operator==(const Keep&) const = default;
    };
    using AfterSending = std::variant<Delete, Keep>;

    const std::vector<Entry>& takes() const { return takes_; }

    // Replaces every entry of the take with a fresh recorded one, then orders the entries by
    // recording time (stably).
    void add(const Uuid& take, std::string fileName, const CameraSettings& settings, double duration, Date recordedAt,
             std::vector<SoundGap> silenced, std::optional<TakeScript> script, bool startedOnPhone);
    // Sets size and checksum and gives the take's offer; none for a take not in the index.
    std::optional<FileOffer> ready(const Uuid& take, std::int64_t byteCount, std::string sha256);
    std::optional<Entry> entry(const Uuid& take) const;
    // The offers of the ready takes not yet sent, in list order; without phone takes when asked.
    std::vector<FileOffer> offers(bool includingPhoneTakes = true) const;
    std::vector<Entry> needingChecksum() const;
    AfterSending markSent(const Uuid& take, bool keepCopy);
    // Drops the settled entries whose copies were kept and names their files.
    std::vector<std::string> removeSent();
    void remove(const Uuid& take);

    // {"takes": [...]}, each entry's keys in field order, absent optionals left out, dates in
    // seconds since 2001. Reading throws JsonError on a missing required key or a wrong type.
    Json toJson() const;
    static PhoneTakeIndex fromJson(const Json& value);

    bool operator==(const PhoneTakeIndex&) const = default;

private:
    std::vector<Entry>::iterator first(const Uuid& take);

    std::vector<Entry> takes_;
};

}  // namespace quillaro
