#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// QuickTime boxes ("atoms") as bytes: building new ones and reading the children of existing ones.
namespace quillaro::movieBox {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t fourCC(std::string_view code) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// Big-endian writing.
class Writer {
public:
    Writer& u8(std::uint8_t v);
    Writer& u16(std::uint16_t v);
    Writer& u32(std::uint32_t v);
    Writer& u64(std::uint64_t v);
    Writer& zeros(std::size_t count);
    Writer& bytes(const std::uint8_t* data, std::size_t size);
    Writer& bytes(const Bytes& data) { return bytes(data.data(), data.size()); }
    Writer& text(std::string_view t);
    Bytes take() { return std::move(data_); }
    std::size_t size() const { return data_.size(); }

private:
    Bytes data_;
};

// A box of the given type around the payload.
Bytes box(std::uint32_t type, const Bytes& payload);
// A box around the payloads, one after another.
Bytes box(std::uint32_t type, const std::vector<Bytes>& children);

// One box inside a parent's payload.
struct Child {
    std::uint32_t type = 0;
    Bytes whole;          // header and payload
    std::size_t header = 0;  // bytes of the header
    const std::uint8_t* payload() const { return whole.data() + header; }
    std::size_t payloadSize() const { return whole.size() - header; }
};

// The boxes of a payload, in order; nothing when a box runs past the payload's end.
std::optional<std::vector<Child>> children(const std::uint8_t* payload, std::size_t size);
const Child* find(const std::vector<Child>& list, std::uint32_t type);

std::uint32_t readU32(const std::uint8_t* at);
std::uint64_t readU64(const std::uint8_t* at);
void writeU32(std::uint8_t* at, std::uint32_t v);

}  // namespace quillaro::movieBox
