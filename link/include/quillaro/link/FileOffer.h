#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/CameraSettings.h"
#include "quillaro/link/PhoneScript.h"
#include "quillaro/link/SoundGap.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The phone's offer of one finished take file. Nothing is judged here: a negative size or a
// checksum of the wrong length is carried as sent; the copy judges them.
struct FileOffer {
    Uuid take;
    std::int64_t byteCount = 0;
    std::string sha256;  // 64 lower-case hexadecimal digits
    CameraSettings settings;
    double duration = 0;
    std::optional<Date> recordedAt;
    std::optional<std::vector<SoundGap>> soundGaps;  // never empty when made by make()
    std::optional<TakeScript> script;

    // No gaps is stored as absent soundGaps, so a made offer never writes "soundGaps": [].
    static FileOffer make(const Uuid& take, std::int64_t byteCount, std::string sha256, const CameraSettings& settings,
                          double duration, std::optional<Date> recordedAt, std::vector<SoundGap> silenced,
                          std::optional<TakeScript> script);

    // The gaps, or none when soundGaps is absent.
    std::vector<SoundGap> silenced() const { return soundGaps.value_or(std::vector<SoundGap>{}); }

    // The five required keys, then "recordedAt", "soundGaps" and "script" when present; a null
    // optional reads as absent, and a decoded "soundGaps": [] stays a present empty list.
    Json toJson() const;
    static FileOffer fromJson(const Json& json);  // throws JsonError
    bool operator==(const FileOffer&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::FileOffer> {
    std::size_t operator()(const quillaro::FileOffer& offer) const noexcept;
};
