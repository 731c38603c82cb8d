#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/SyncDecision.h"

namespace quillaro {

// The sound of a media file as mono samples at a chosen rate.
namespace AudioSamples {

// From `from` seconds, for `length` seconds or to the end, every sound track mixed to one channel
// at `rate`. Empty when the file has no sound. Throws MediaError when the file cannot be opened
// or read, and CombineFailure::unreadable when decoding fails without a reason.
std::vector<float> read(const std::string& file, double from, std::optional<double> length, double rate);

}  // namespace AudioSamples

// Places a phone take on the computer's sound: speech windows of the computer's sound are
// matched against the phone movie's sound around the clock estimate, and the matches decide the
// lead. Never throws: unreadable sound or no speech falls back to the clock.
namespace TakeSync {

constexpr double sampleRate = 8000;
constexpr double shortestWindow = 1.0;  // seconds

// estimate: where the phone take started, in seconds after the start of the computer's sound,
// by the clocks. pictureDelay in seconds.
SyncDecision decide(const std::string& video, const std::string& sound, std::optional<double> estimate,
                    double pictureDelay);
double lead(const std::string& video, const std::string& sound, std::optional<double> estimate,
            double pictureDelay);

}  // namespace TakeSync

}  // namespace quillaro
