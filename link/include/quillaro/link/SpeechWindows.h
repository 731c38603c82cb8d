#pragma once

#include <vector>

namespace quillaro {

// Where to cut the few windows of the computer's sound that a phone take is matched by: the
// stretches with the most speech, spread over the take and at least one window apart.
struct SpeechWindows {
    static constexpr double length = 6.0;
    static constexpr int maximumCount = 3;

    // Window starts in seconds, ascending, at most `count` (one for a short take), possibly none.
    // Speech is judged per 20 ms frame against a threshold drawn from the take's own quiet and
    // loud levels; candidates lie every 0.5 s. sampleRate and length must be positive and finite.
    static std::vector<double> starts(const std::vector<float>& in, double sampleRate, double length, int count);
};

}  // namespace quillaro
