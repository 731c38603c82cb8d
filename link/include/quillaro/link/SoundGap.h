#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "quillaro/platform/Json.h"

namespace quillaro {

class JsonWriter;

// A stretch of a take in which the phone recorded no sound, in seconds from the take's start.
struct SoundGap {
    double start = 0;
    double end = 0;

    // The stretches of 0 ... duration that lie outside every gap. The gaps may come in any order
    // and may overlap or reach outside the take; the result is in time order.
    static std::vector<SoundGap> kept(double duration, const std::vector<SoundGap>& without);

    // {"start": number, "end": number}; both keys are required when reading, others ignored.
    void write(JsonWriter& out) const;
    Json toJson() const;
    static SoundGap fromJson(const Json& value);
    // As an array.
    static void write(JsonWriter& out, const std::vector<SoundGap>& gaps);
    static Json toJson(const std::vector<SoundGap>& gaps);
    static std::vector<SoundGap> listFromJson(const Json& value);

    bool operator==(const SoundGap&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::SoundGap> {
    std::size_t operator()(const quillaro::SoundGap& gap) const noexcept;
};
