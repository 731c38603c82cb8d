#pragma once

#include <vector>

#include "quillaro/engine/AudioFormat.h"

namespace quillaro::follow {

// A sound's samples in memory, interleaved floats in its own rate and channel count.
struct SoundFile {
    AudioFormat format;
    std::vector<float> samples;

    std::int64_t frames() const { return format.channels > 0 ? static_cast<std::int64_t>(samples.size()) / format.channels : 0; }
    double seconds() const { return format.sampleRate > 0 ? static_cast<double>(frames()) / format.sampleRate : 0; }
};

}  // namespace quillaro::follow
