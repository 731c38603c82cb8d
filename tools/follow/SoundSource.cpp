/*
 * Two ways to hand out a sound front to back: decoding from an open file, or copying from samples
 * in memory. Both keep their place in frames between calls, stop at the sound's end, and give 0
 * once it is reached.
 */
#include "SoundSource.h"

#include <algorithm>

#include <sndfile.h>

#include "FollowError.h"

namespace quillaro::follow {

SoundFileReader::SoundFileReader(const std::filesystem::path& path) : path_(path) {
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (file_ == nullptr) {
        throw FollowError("Cannot read the sound file " + path.string() + ": " + sf_strerror(nullptr));
    }
    format_ = {static_cast<double>(info.samplerate), info.channels};
    frames_ = info.frames;
    if (frames_ <= 0 || info.channels <= 0) {
        // A constructor that throws gets no destructor call, so the handle is closed here.
        sf_close(file_);
        throw FollowError("Cannot read the sound file " + path.string() + ": it holds no complete sound");
    }
}

SoundFileReader::~SoundFileReader() {
    sf_close(file_);
}

std::int64_t SoundFileReader::read(std::span<float> out) {
    // Whole frames only: five floats of room for stereo give two frames.
    const auto wanted = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()) / format_.channels, frames_ - read_);
    if (wanted <= 0) {
        return 0;
    }
    const auto got = sf_readf_float(file_, out.data(), wanted);
    read_ += got;
    if (got != wanted) {
        throw FollowError("Cannot read the sound file " + path_.string() + ": it holds no complete sound");
    }
    return got;
}

std::int64_t SoundSamples::read(std::span<float> out) {
    const int channels = sound_->format.channels;
    const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()) / channels, frames() - next_);
    // next_ counts frames, so stereo frame 3 starts at sample 6.
    const auto* from = sound_->samples.data() + next_ * channels;
    std::copy(from, from + count * channels, out.begin());
    next_ += count;
    return count;
}

}  // namespace quillaro::follow
