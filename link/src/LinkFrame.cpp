#include "quillaro/link/LinkFrame.h"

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
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<LinkChannel>(raw);
}

template <>
std::span<const LinkChannel> allCases<LinkChannel>() {
    return channels;
}

Bytes LinkFrame::encoded() const {
    if (payload.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A link frame's payload must be shorter than 4 GiB.");
    }
    const auto length = static_cast<std::uint32_t>(payload.size());
    Bytes bytes;
    bytes.reserve(5 + payload.size());
    bytes.push_back(static_cast<std::uint8_t>(channel));
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

}  // namespace quillaro
