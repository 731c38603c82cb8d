#pragma once

#include <cstdint>

#include "quillaro/link/CameraSettings.h"

namespace quillaro {

// The phone's expected recording bit rate, picture and sound, and the time its free space holds.
namespace RecordingSize {

// Bytes of the phone's free space never counted as usable for recording.
inline constexpr std::int64_t reserve = 1'000'000'000;

std::int64_t bitsPerSecond(const CameraSettings& settings);
std::int64_t bytesPerMinute(const CameraSettings& settings);
// Whole seconds; 0 when nothing beyond the reserve is free or the settings give no byte rate.
std::int64_t secondsLeft(std::int64_t freeBytes, const CameraSettings& settings);

}  // namespace RecordingSize

}  // namespace quillaro
