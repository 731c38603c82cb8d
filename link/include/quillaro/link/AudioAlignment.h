#pragma once

#include <optional>
#include <vector>

namespace quillaro {

// Where the sound of one buffer lies in another, found by a whitened cross-correlation.
struct AudioAlignment {
    // Seconds by which the second buffer's sound lags the same sound in the first (positive when
    // it comes later in the second).
    double offset = 0;
    // 0 to 1: how far the peak stands above the best peak more than 2 ms away from it.
    double confidence = 0;

    // Searches shifts of up to `searching` seconds either way, refines the peak between samples
    // with a parabola, and gives nothing when the buffers share no usable sound (an empty or
    // silent buffer, a negative span, no positive peak). sampleRate must be positive and finite.
    // Pure: safe to call from any number of threads at once.
    static std::optional<AudioAlignment> find(const std::vector<float>& between, const std::vector<float>& and_,
                                              double sampleRate, double searching);

    bool operator==(const AudioAlignment&) const = default;
};

}  // namespace quillaro
