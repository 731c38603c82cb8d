#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/RawValue.h"
#include "quillaro/link/CameraSettings.h"
#include "quillaro/link/SoundGap.h"
#include "quillaro/link/SyncDecision.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

class JsonWriter;

// The computer's record of one take filmed on the phone, from the moment it asks the phone to
// film until the take is filed or has failed. The fixed fields are given when it is made; the
// take book's operations fill in the rest.
struct PhoneTake {
    enum class Status { recording, waitingForFile, copied, received, failed };
    enum class Finishing { joinWithMacSound, iPhoneSoundOnly };

    Uuid take;
    Uuid phoneID;
    std::string soundFile;  // the computer's own sound in the hidden takes folder; empty without one
    std::optional<std::string> script;
    std::optional<std::string> scriptIdentity;
    std::optional<std::filesystem::path> recordings;
    std::optional<std::int64_t> pictureDelay;  // milliseconds
    double macStartTime = 0;                   // link-clock seconds; 0 for a take adopted from the phone
    std::optional<double> soundStartTime;
    Date recordedAt;
    std::optional<double> phoneStartTime;
    std::optional<double> phoneStartOnMacClock;
    std::optional<double> duration;
    std::optional<CameraSettings> settings;
    std::optional<std::string> previewFile;

    std::optional<SyncDecision> sync;
    Status status = Status::recording;

    static PhoneTake make(const Uuid& take, const Uuid& phoneID, std::string soundFile,
                          std::optional<std::string> script, double macStartTime, Date recordedAt,
                          std::optional<std::string> scriptIdentity, std::optional<std::filesystem::path> recordings,
                          std::optional<std::int64_t> pictureDelay);

    const Uuid& id() const { return take; }
    bool hasMacSound() const { return !soundFile.empty(); }
    Finishing finishing() const { return hasMacSound() ? Finishing::joinWithMacSound : Finishing::iPhoneSoundOnly; }
    // How many seconds after the start of the computer's sound the picture began, by the clocks.
    std::optional<double> pictureLead() const;

    // The stretches in which the phone's sound was muted; an empty list is kept as none.
    std::vector<SoundGap> silenced() const { return soundGaps_.value_or(std::vector<SoundGap>{}); }
    void setSilenced(std::vector<SoundGap> gaps);

    // One key per field, absent optionals left out, UUIDs upper case, "recordings" a file URL
    // ending in "/", dates in seconds since 2001. Throws JsonError for text that is not UTF-8 or
    // a number that is not finite.
    void write(JsonWriter& out) const;
    // The tree of what write makes.
    Json toJson() const;
    // Throws JsonError naming the key on a missing required key, a wrong type, an unknown status,
    // a bad UUID or a "recordings" that is no file URL of an absolute path. Nulls read as absent,
    // unknown keys are ignored.
    static PhoneTake fromJson(const Json& value);

    bool operator==(const PhoneTake&) const = default;

private:
    std::optional<std::vector<SoundGap>> soundGaps_;  // never an empty list
};

std::string_view rawValue(PhoneTake::Status status);
template <>
std::optional<PhoneTake::Status> fromRawValue<PhoneTake::Status>(std::string_view raw);

}  // namespace quillaro

template <>
struct std::hash<quillaro::PhoneTake> {
    std::size_t operator()(const quillaro::PhoneTake& take) const noexcept;
};
