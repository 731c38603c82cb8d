/*
 * Cuts a byte stream into link frames, however the bytes were split on arrival. A frame is a
 * header, one channel byte and a four-byte big-endian length, followed by that many payload bytes.
 * feed alternates between filling header_ and filling collecting_, and both survive between calls,
 * so a frame may span several of them.
 */
#include "quillaro/link/FrameDecoder.h"

#include <algorithm>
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

std::size_t FrameDecoder::bufferedBytes() const {
    // header_ is cleared once collecting_ begins, so the header of a frame in progress is added
    // back here.
    return header_.size() + (collecting_ ? LinkFrame::headerLength + collecting_->payload.size() : 0);
}

std::vector<LinkFrame> FrameDecoder::feed(std::span<const std::uint8_t> bytes) {
    std::vector<LinkFrame> frames;
    while (true) {
        if (collecting_) {
            const std::size_t take = std::min(collecting_->length - collecting_->payload.size(), bytes.size());
            collecting_->payload.insert(collecting_->payload.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(take));
            bytes = bytes.subspan(take);
            // With a length of 0 this doesn't break even when the input is used up, so an empty
            // frame is delivered as soon as its header is complete.
            if (collecting_->payload.size() < collecting_->length) break;
            frames.push_back(LinkFrame{collecting_->channel, std::move(collecting_->payload)});
            collecting_.reset();
        }
        const std::size_t wanted = std::min(LinkFrame::headerLength - header_.size(), bytes.size());
        header_.insert(header_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(wanted));
        bytes = bytes.subspan(wanted);
        if (header_.size() < LinkFrame::headerLength) break;
        // A failing header stays, so every later feed fails alike.
        const std::uint8_t channel = header_[0];
        if (channel > 2) throw Failure::unknownChannel(channel);
        // The bytes 0, 0, 1, 44 give 256 + 44 = 300. They are widened before shifting so that the
        // top byte can't overflow a signed int.
        const std::uint32_t length = std::uint32_t(header_[1]) << 24 | std::uint32_t(header_[2]) << 16 |
                                     std::uint32_t(header_[3]) << 8 | std::uint32_t(header_[4]);
        // Checked before the reserve below, so an announced length beyond the maximum allocates
        // nothing.
        if (std::int64_t(length) > maximumPayload_) throw Failure::tooLarge(length);
        header_.clear();
        collecting_ = Collecting{static_cast<LinkChannel>(channel), length, {}};
        collecting_->payload.reserve(length);
    }
    return frames;
}

}  // namespace quillaro
