#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quillaro/engine/DetachedAudioBuffer.h"

struct SwrContext;

namespace quillaro {

// Brings microphone buffers in any rate and channel count to the recogniser's 16 kHz mono
// 16-bit samples, keeping the filter's state between buffers of one stream.
class SpeechResampler {
public:
    static constexpr int outputRate = 16000;

    SpeechResampler();
    ~SpeechResampler();
    SpeechResampler(const SpeechResampler&) = delete;
    SpeechResampler& operator=(const SpeechResampler&) = delete;

    // Appends the converted samples to `out`. A buffer of another format starts a new stream.
    void convert(const DetachedAudioBuffer& buffer, std::vector<std::int16_t>& out);
    // Forgets the stream, dropping the samples held in the filter.
    void reset();

private:
    void configure(const AudioFormat& format);
    SwrContext* context_ = nullptr;
    AudioFormat format_;
};

}  // namespace quillaro
