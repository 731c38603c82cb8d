#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "SoundFile.h"
#include "quillaro/engine/AudioFormat.h"

typedef struct sf_private_tag SNDFILE;

namespace quillaro::follow {

// Sound read front to back in blocks, so a run holds one block of it at a time whatever the
// sound's length.
class SoundSource {
public:
    virtual ~SoundSource() = default;

    virtual AudioFormat format() const = 0;
    virtual std::int64_t frames() const = 0;
    // Reads the next frames, interleaved, filling `out` as far as the sound goes; returns how many
    // frames it read. Throws FollowError.
    virtual std::int64_t read(std::span<float> out) = 0;

    double seconds() const {
        return format().sampleRate > 0 ? static_cast<double>(frames()) / format().sampleRate : 0;
    }
};

// A sound file, decoded a block at a time: WAV and the other formats libsndfile reads.
class SoundFileReader final : public SoundSource {
public:
    // Throws FollowError when the file can't be opened as sound or holds none.
    explicit SoundFileReader(const std::filesystem::path& path);
    ~SoundFileReader() override;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    AudioFormat format() const override { return format_; }
    std::int64_t frames() const override { return frames_; }
    // A file that ends before the length its header gives throws.
    std::int64_t read(std::span<float> out) override;

private:
    std::filesystem::path path_;
    SNDFILE* file_ = nullptr;
    AudioFormat format_;
    std::int64_t frames_ = 0;
    std::int64_t read_ = 0;
};

// Samples already in memory, read through from the start.
class SoundSamples final : public SoundSource {
public:
    explicit SoundSamples(std::shared_ptr<const SoundFile> sound) : sound_(std::move(sound)) {}

    AudioFormat format() const override { return sound_->format; }
    std::int64_t frames() const override { return sound_->frames(); }
    std::int64_t read(std::span<float> out) override;

private:
    std::shared_ptr<const SoundFile> sound_;
    std::int64_t next_ = 0;
};

}  // namespace quillaro::follow
