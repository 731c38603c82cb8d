#pragma once

#include <filesystem>
#include <vector>

#include "quillaro/engine/AudioFormat.h"

namespace quillaro::follow {

// A sound file's samples, interleaved floats in the file's own rate and channel count.
struct SoundFile {
    AudioFormat format;
    std::vector<float> samples;

    std::int64_t frames() const { return format.channels > 0 ? static_cast<std::int64_t>(samples.size()) / format.channels : 0; }
    double seconds() const { return format.sampleRate > 0 ? static_cast<double>(frames()) / format.sampleRate : 0; }

    // WAV and the other formats libsndfile reads. Throws FollowError.
    static SoundFile read(const std::filesystem::path& path);
};

}  // namespace quillaro::follow
