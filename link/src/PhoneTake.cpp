/*
 * Builds the record of one take, carries it to and from JSON and hashes it. make fills in what is
 * known when the record is created, and the optional fields are added later as events bring them.
 * write lays out the members and fromJson reads the same keys back, so the two must change
 * together. Gaps in the sound pass through setSilenced on reading too, which gives an empty list
 * and a missing one the same form.
 */
#include "quillaro/link/PhoneTake.h"

#include <type_traits>

#include "FileUrl.h"
#include "RawCases.h"
#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"
#include "quillaro/platform/JsonWriter.h"

namespace quillaro {
namespace {

using Status = PhoneTake::Status;

// Cases and names are paired by position: a new case needs its name at the same place in the
// second list, and the count of 5 must grow with it. The names are written into the JSON, so
// renaming one makes records already saved unreadable.
constexpr RawCases<Status, 5> statuses{
    {Status::recording, Status::waitingForFile, Status::copied, Status::received, Status::failed},
    {"recording", "waitingForFile", "copied", "received", "failed"}};

// Readers that name the key of a value they refuse.
template <class Read>
auto keyed(std::string_view key, Read read) {
    try {
        return read();
    } catch (const JsonError& e) {
        // A nested reader does not know under which key its value stood, so that key is added on
        // the way out: a message "X" from the settings reader becomes "X (key "settings")".
        // Exceptions of other types pass unchanged.
        throw JsonError(std::string(e.what()) + " (key \"" + std::string(key) + "\")");
    }
}

// A missing key simply means no folder, but a text that does not give a path is refused, so a
// damaged entry does not pass for a missing one.
std::optional<std::filesystem::path> readRecordings(const Json& object) {
    const auto text = json::optionalString(object, "recordings");
    if (!text) return std::nullopt;
    if (auto path = fileurl::path(*text)) return path;
    throw JsonError("Expected the file URL of a folder (key \"recordings\").");
}

}  // namespace

std::string_view rawValue(PhoneTake::Status status) { return statuses.name(status); }
template <>
std::optional<PhoneTake::Status> fromRawValue<PhoneTake::Status>(std::string_view raw) {
    return statuses.find(raw);
}

// The remaining fields, status among them, keep the defaults of their declaration. The texts are
// taken by value and moved in, so a caller that is done with them can avoid a copy.
PhoneTake PhoneTake::make(const Uuid& take, const Uuid& phoneID, std::string soundFile,
                          std::optional<std::string> script, double macStartTime, Date recordedAt,
                          std::optional<std::string> scriptIdentity, std::optional<std::filesystem::path> recordings,
                          std::optional<std::int64_t> pictureDelay) {
    PhoneTake made;
    made.take = take;
    made.phoneID = phoneID;
    made.soundFile = std::move(soundFile);
    made.script = std::move(script);
    made.scriptIdentity = std::move(scriptIdentity);
    made.recordings = std::move(recordings);
    made.pictureDelay = pictureDelay;
    made.macStartTime = macStartTime;
    made.recordedAt = recordedAt;
    return made;
}

// The picture's start minus the sound's start, in seconds, with macStartTime used until a sound
// start is known. A picture at 100.25 and sound at 100.5 give -0.25: the picture began first. With
// no phone start on the computer's clock there is no answer.
std::optional<double> PhoneTake::pictureLead() const {
    if (!phoneStartOnMacClock) return std::nullopt;
    return *phoneStartOnMacClock - soundStartTime.value_or(macStartTime);
}

// No gaps are held as an empty optional, not as an empty list, so write leaves the key out instead
// of writing an empty array.
void PhoneTake::setSilenced(std::vector<SoundGap> gaps) {
    if (gaps.empty()) {
        soundGaps_.reset();
    } else {
        soundGaps_ = std::move(gaps);
    }
}

void PhoneTake::write(JsonWriter& out) const {
    // A member of a plain value: a number, a whole number or a text.
    const auto member = [&out](std::string_view key, const auto& value) {
        out.key(key);
        using Value = std::decay_t<decltype(value)>;
        // The types are compared exactly: an int or a float matches neither number branch and
        // would end up in the string branch, so whole numbers must come in as std::int64_t.
        if constexpr (std::is_same_v<Value, double>) {
            out.number(value);
        } else if constexpr (std::is_same_v<Value, std::int64_t>) {
            out.integer(value);
        } else {
            out.string(value);
        }
    };
    out.beginObject();
    member("take", take.text());
    member("phoneID", phoneID.text());
    member("soundFile", soundFile);
    if (script) member("script", *script);
    if (scriptIdentity) member("scriptIdentity", *scriptIdentity);
    // The folder is written as a file URL, the form readRecordings expects; a bare path would be
    // refused on reading.
    if (recordings) member("recordings", fileurl::folder(*recordings));
    if (pictureDelay) member("pictureDelay", *pictureDelay);
    member("macStartTime", macStartTime);
    if (soundStartTime) member("soundStartTime", *soundStartTime);
    member("recordedAt", json::secondsSinceReferenceDate(recordedAt));
    if (phoneStartTime) member("phoneStartTime", *phoneStartTime);
    if (phoneStartOnMacClock) member("phoneStartOnMacClock", *phoneStartOnMacClock);
    if (duration) member("duration", *duration);
    // Nested values write themselves, so their key has to be put out first, and both are skipped
    // together when the value is missing.
    if (settings) {
        out.key("settings");
        settings->write(out);
    }
    if (previewFile) member("previewFile", *previewFile);
    if (soundGaps_) {
        out.key("soundGaps");
        SoundGap::write(out, *soundGaps_);
    }
    if (sync) {
        out.key("sync");
        sync->write(out);
    }
    member("status", rawValue(status));
    out.endObject();
}

Json PhoneTake::toJson() const { return treeOf(*this); }

PhoneTake PhoneTake::fromJson(const Json& value) {
    json::asObject(value);
    // The record is filled by name, so the order here is free. A reader that throws leaves no
    // half-read take with the caller.
    PhoneTake read;
    read.take = linkjson::requireUuid(value, "take");
    read.phoneID = linkjson::requireUuid(value, "phoneID");
    read.soundFile = json::requireString(value, "soundFile");
    read.script = json::optionalString(value, "script");
    read.scriptIdentity = json::optionalString(value, "scriptIdentity");
    read.recordings = readRecordings(value);
    read.pictureDelay = json::optionalInteger(value, "pictureDelay");
    read.macStartTime = json::requireNumber(value, "macStartTime");
    read.soundStartTime = json::optionalNumber(value, "soundStartTime");
    read.recordedAt = linkjson::requireDate(value, "recordedAt");
    read.phoneStartTime = json::optionalNumber(value, "phoneStartTime");
    read.phoneStartOnMacClock = json::optionalNumber(value, "phoneStartOnMacClock");
    read.duration = json::optionalNumber(value, "duration");
    if (const Json* settings = json::optionalMember(value, "settings"))
        read.settings = keyed("settings", [&] { return CameraSettings::fromJson(*settings); });
    read.previewFile = json::optionalString(value, "previewFile");
    if (const Json* gaps = json::optionalMember(value, "soundGaps"))
        read.setSilenced(keyed("soundGaps", [&] { return SoundGap::listFromJson(*gaps); }));
    if (const Json* sync = json::optionalMember(value, "sync"))
        read.sync = keyed("sync", [&] { return SyncDecision::fromJson(*sync); });
    read.status = linkjson::requireCase<Status>(value, "status");
    return read;
}

}  // namespace quillaro

std::size_t std::hash<quillaro::PhoneTake>::operator()(const quillaro::PhoneTake& t) const noexcept {
    // The folder is hashed as text, and a missing one stays an empty optional like the other
    // optional fields.
    std::optional<std::string> recordings;
    if (t.recordings) recordings = t.recordings->string();
    return quillaro::hashOf(t.take, t.phoneID, t.soundFile, t.script, t.scriptIdentity, recordings, t.pictureDelay,
                            t.macStartTime, t.soundStartTime, t.recordedAt.time_since_epoch().count(),
                            t.phoneStartTime, t.phoneStartOnMacClock, t.duration, t.settings, t.previewFile,
                            t.silenced(), t.sync, t.status);
}
