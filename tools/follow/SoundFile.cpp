/*
 * Decodes a whole sound file into memory in one pass, or throws FollowError.
 */
#include "SoundFile.h"

#include <sndfile.h>

#include "FollowError.h"

namespace quillaro::follow {

SoundFile SoundFile::read(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        throw FollowError("Cannot read the sound file " + path.string() + ": " + sf_strerror(nullptr));
    }
    SoundFile sound{{static_cast<double>(info.samplerate), info.channels}, {}};
    // libsndfile counts in frames, one sample per channel: 1,000 stereo frames need 2,000 floats.
    sound.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const auto read = sf_readf_float(file, sound.samples.data(), info.frames);
    // Closed before the check, so the throw below leaves no handle open.
    sf_close(file);
    if (read != info.frames || info.frames == 0) {
        throw FollowError("Cannot read the sound file " + path.string() + ": it holds no complete sound");
    }
    return sound;
}

}  // namespace quillaro::follow
