#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/link/AudioAlignment.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

class JsonWriter;

// One window of the computer's sound found in the phone take's sound.
struct WindowMatch {
    double at = 0;  // the window's start in the computer's sound, seconds
    AudioAlignment alignment;
    bool operator==(const WindowMatch&) const = default;
};

// How a phone take is placed on the time line of the computer's sound: a time t in the picture
// is the time t + lead in the sound.
struct SyncDecision {
    enum class Source { sound, clock };

    double lead = 0;
    Source source = Source::clock;
    std::optional<double> confidence;      // mean confidence of the deciding matches; none for clock
    std::optional<double> driftPerMinute;  // milliseconds per minute, when a drift was fitted

    // Matches with confidence of at least 0.3 decide the lead when there are any: their median
    // when they agree within 1 ms, a straight-line fit over the windows' times when their offsets
    // drift steadily (at most 10 ms per minute, each within 1 ms of the line), else the largest
    // group agreeing within 1 ms. Without matches, the estimate (0 without one) less the picture
    // delay. Never fails.
    static SyncDecision decide(std::optional<double> estimate, const std::vector<WindowMatch>& matches,
                               double pictureDelay);

    // {"lead", "source"[, "confidence"][, "driftPerMinute"]}; reading throws JsonError on a missing
    // lead or source, a non-number, or a source other than "sound" and "clock".
    void write(JsonWriter& out) const;
    Json toJson() const;
    static SyncDecision fromJson(const Json& value);

    static std::string_view rawValue(Source source);
    static std::optional<Source> sourceFromRawValue(std::string_view raw);

    bool operator==(const SyncDecision&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::SyncDecision> {
    std::size_t operator()(const quillaro::SyncDecision& d) const noexcept;
};
