/*
 * Lays out a link frame as bytes: one for the channel, four for the payload's length with the
 * highest first, then the payload. It also converts channels to and from their raw numbers.
 */
#include "quillaro/link/LinkFrame.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace quillaro {
namespace {

constexpr std::array channels{LinkChannel::control, LinkChannel::preview, LinkChannel::files};

}  // namespace

std::int64_t rawValue(LinkChannel channel) { return static_cast<std::uint8_t>(channel); }

template <>
std::optional<LinkChannel> fromRawValue<LinkChannel>(std::int64_t raw) {
    // The cast accepts any number, so this range alone decides what is a channel. It and the list
    // above have to change together.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<LinkChannel>(raw);
}

template <>
std::span<const LinkChannel> allCases<LinkChannel>() {
    return channels;
}

std::array<std::uint8_t, LinkFrame::headerLength> LinkFrame::header() const {
    if (payload.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A link frame's payload must be shorter than 4 GiB.");
    }
    // A payload of 300 bytes gives the length bytes 0, 0, 1, 44, since 300 = 1 * 256 + 44.
    const auto length = static_cast<std::uint32_t>(payload.size());
    return {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(length >> 24),
            static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length)};
}

Bytes LinkFrame::encoded() const {
    const auto head = header();
    Bytes bytes(headerLength + payload.size());
    std::copy(head.begin(), head.end(), bytes.begin());
    std::copy(payload.begin(), payload.end(), bytes.begin() + headerLength);
    return bytes;
}

}  // namespace quillaro
