#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "quillaro/engine/AudioFormat.h"

namespace quillaro {

// One captured microphone buffer as the sound server hands it over: borrowed, valid only during
// the capture callback.
struct CapturedAudio {
    AudioFormat format;
    std::int64_t frameLength = 0;
    const float* interleaved = nullptr;  // frameLength × channels samples
};

// A private copy of one captured buffer. Copies of this value share the same immutable samples,
// so the tap makes one copy per captured buffer and every sink may keep it or pass it to other
// threads after the capture callback has returned.
class DetachedAudioBuffer {
public:
    // None for a buffer without frames or without samples.
    static std::optional<DetachedAudioBuffer> copying(const CapturedAudio& source);

    const AudioFormat& format() const { return data_->format; }
    std::int64_t frameLength() const { return data_->frameLength; }
    // frameLength × channels samples, interleaved.
    std::span<const float> interleaved() const { return data_->samples; }
    // The samples of one channel, in frame order.
    std::vector<float> channel(int index) const;

private:
    struct Data {
        AudioFormat format;
        std::int64_t frameLength = 0;
        std::vector<float> samples;
    };
    explicit DetachedAudioBuffer(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

}  // namespace quillaro
