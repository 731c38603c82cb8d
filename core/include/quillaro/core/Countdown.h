#pragma once

#include "quillaro/platform/Json.h"

namespace quillaro {

// The countdown before a take, in whole seconds.
struct Countdown {
    static constexpr int standard = 5;

    int seconds = 0;  // never negative
    Date startedAt;

    Countdown(int seconds, Date startedAt) : seconds(seconds < 0 ? 0 : seconds), startedAt(startedAt) {}

    double duration() const { return seconds; }
    // Whole seconds left: all of them up to the start, then one fewer per elapsed second.
    int remaining(Date at) const;
    bool isFinished(Date at) const { return remaining(at) == 0; }
    // The elapsed share, 0 to 1; 1 for a countdown shorter than a second.
    double progress(Date at) const;

    bool operator==(const Countdown&) const = default;
};

}  // namespace quillaro
