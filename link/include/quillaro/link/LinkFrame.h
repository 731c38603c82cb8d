#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "quillaro/core/RawValue.h"
#include "quillaro/platform/Bytes.h"

namespace quillaro {

// The three channels of a link connection.
enum class LinkChannel : std::uint8_t { control = 0, preview = 1, files = 2 };

std::int64_t rawValue(LinkChannel channel);
template <>
std::optional<LinkChannel> fromRawValue<LinkChannel>(std::int64_t raw);
template <>
std::span<const LinkChannel> allCases<LinkChannel>();

// One frame of the stream: a channel and its payload. On the stream: the channel byte, the
// payload length as unsigned 32-bit big-endian, then the payload; nothing between frames.
struct LinkFrame {
    LinkChannel channel = LinkChannel::control;
    Bytes payload;

    static constexpr std::size_t headerLength = 5;

    // 5 + payload bytes. A payload of 2^32 bytes or more cannot be framed: no sender makes one,
    // so it is a programming error (std::length_error).
    Bytes encoded() const;
    // The channel byte and the length: what goes before the payload on the stream, for a writer
    // that hands both on without joining them. Throws as encoded() does.
    std::array<std::uint8_t, headerLength> header() const;

    bool operator==(const LinkFrame&) const = default;
};

}  // namespace quillaro
