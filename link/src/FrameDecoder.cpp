#include "quillaro/link/FrameDecoder.h"

#include <string>

namespace quillaro {

FrameDecoder::Failure FrameDecoder::Failure::tooLarge(std::int64_t length) {
    return Failure(Kind::tooLarge, length,
                   "The other device sent a frame of " + std::to_string(length) + " bytes, more than the link accepts.");
}

FrameDecoder::Failure FrameDecoder::Failure::unknownChannel(std::uint8_t channel) {
    return Failure(Kind::unknownChannel, channel,
                   "The other device sent a frame on channel " + std::to_string(channel) + ", which the link doesn't know.");
}

std::vector<LinkFrame> FrameDecoder::feed(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    std::vector<LinkFrame> frames;
    std::size_t at = 0;
    // Frames cut before a failure leave the buffer with it: only the failing header stays.
    const auto dropCut = [&] { buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at)); };
    while (buffer_.size() - at >= 5) {
        const std::uint8_t channel = buffer_[at];
        if (channel > 2) {
            dropCut();
            throw Failure::unknownChannel(channel);
        }
        const std::uint32_t length = std::uint32_t(buffer_[at + 1]) << 24 | std::uint32_t(buffer_[at + 2]) << 16 |
                                     std::uint32_t(buffer_[at + 3]) << 8 | std::uint32_t(buffer_[at + 4]);
        if (std::int64_t(length) > maximumPayload_) {
            dropCut();
            throw Failure::tooLarge(length);
        }
        if (buffer_.size() - at - 5 < length) break;
        const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(at + 5);
        frames.push_back(LinkFrame{static_cast<LinkChannel>(channel), Bytes(first, first + length)});
        at += 5 + length;
    }
    dropCut();
    return frames;
}

}  // namespace quillaro
