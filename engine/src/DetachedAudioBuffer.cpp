/*
 * Copies captured interleaved samples into shared storage of its own and hands out single channels
 * from it. Audio without frames, channels or data gives no buffer.
 */
#include "quillaro/engine/DetachedAudioBuffer.h"

namespace quillaro {

std::optional<DetachedAudioBuffer> DetachedAudioBuffer::copying(const CapturedAudio& source) {
    if (source.frameLength <= 0 || source.format.channels <= 0 || source.interleaved == nullptr) {
        return std::nullopt;
    }
    auto data = std::make_shared<Data>();
    data->format = source.format;
    data->frameLength = source.frameLength;
    // Samples over all channels: 480 stereo frames make 960. Both factors are widened before they
    // are multiplied.
    const auto count = static_cast<std::size_t>(source.frameLength) *
                       static_cast<std::size_t>(source.format.channels);
    data->samples.assign(source.interleaved, source.interleaved + count);
    return DetachedAudioBuffer(std::move(data));
}

std::vector<float> DetachedAudioBuffer::channel(int index) const {
    std::vector<float> out;
    const int channels = data_->format.channels;
    if (index < 0 || index >= channels) {
        return out;
    }
    out.reserve(static_cast<std::size_t>(data_->frameLength));
    // Steps over whole frames: with stereo samples L0 R0 L1 R1, index 1 picks positions 1 and 3.
    for (std::size_t i = static_cast<std::size_t>(index); i < data_->samples.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(data_->samples[i]);
    }
    return out;
}

}  // namespace quillaro
