/*
 * Turns the byte counts of a model download into a fraction from 0 to 1 and a readable line, both
 * coping with an unknown total.
 */
#include "quillaro/engine/SpeechModelProgress.h"

#include <algorithm>
#include <cmath>

namespace quillaro {
namespace {

// Decimal megabytes, rounded to the nearest: 9,880,081 bytes read "10 MB".
std::string megabytes(std::int64_t bytes) {
    return std::to_string(std::llround(static_cast<double>(bytes) / 1e6)) + " MB";
}

}  // namespace

double ModelDownloadProgress::fraction() const {
    if (expected <= 0) {
        return 0;
    }
    return std::clamp(static_cast<double>(bytes) / static_cast<double>(expected), 0.0, 1.0);
}

std::string ModelDownloadProgress::summary() const {
    if (expected < 1) {
        return megabytes(bytes) + " downloaded";
    }
    return megabytes(bytes) + " of about " + megabytes(expected);
}

}  // namespace quillaro
