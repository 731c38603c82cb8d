#pragma once

#include <cstdint>

#include "quillaro/platform/Logger.h"

namespace quillaro {

// The log of the take writers.
inline const Logger& recordingLog() {
    static const Logger logger("recording");
    return logger;
}

// How many of a movie's frames were taken and how many were dropped because its writer fell
// behind: a notice when any were dropped, so a take never loses frames silently.
inline void logFrameCounts(const char* movie, std::int64_t taken, std::int64_t dropped) {
    if (dropped > 0) {
        recordingLog().notice("The ", movie, " writer fell behind: ", taken, " frames written, ", dropped,
                              " dropped");
    } else {
        recordingLog().info("The ", movie, " writer kept up: ", taken, " frames written");
    }
}

// Frames the camera's rate called for that never reached the movie's writer: lost on the way,
// when compositing fell behind or the camera skipped them.
inline void logMissingFrames(const char* movie, std::int64_t missing) {
    if (missing > 0) {
        recordingLog().notice("The ", movie, " missed ", missing, " camera frames before its writer");
    }
}

}  // namespace quillaro
