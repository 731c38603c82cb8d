/*
 * Builds and takes apart length-prefixed boxes whose numbers are big-endian. Writer appends to a
 * byte vector and its calls chain; the box() functions put a header in front of a payload, so
 * nested boxes are built from the inside out. children() walks a payload the other way and copies
 * out each box, which find() then searches by type.
 */
#include "MovieFileBoxes.h"

namespace quillaro::movieBox {

Writer& Writer::u8(std::uint8_t v) {
    data_.push_back(v);
    return *this;
}
Writer& Writer::u16(std::uint16_t v) { return u8(std::uint8_t(v >> 8)).u8(std::uint8_t(v)); }
Writer& Writer::u32(std::uint32_t v) { return u16(std::uint16_t(v >> 16)).u16(std::uint16_t(v)); }
Writer& Writer::u64(std::uint64_t v) { return u32(std::uint32_t(v >> 32)).u32(std::uint32_t(v)); }
Writer& Writer::zeros(std::size_t count) {
    data_.insert(data_.end(), count, 0);
    return *this;
}
Writer& Writer::bytes(const std::uint8_t* data, std::size_t size) {
    data_.insert(data_.end(), data, data + size);
    return *this;
}
Writer& Writer::text(std::string_view t) {
    return bytes(reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
}

Bytes box(std::uint32_t type, const Bytes& payload) {
    Writer w;
    // The length counts the header too: a 20-byte payload gets length 28. Past 32 bits the length
    // field holds 1 and the real length follows the type in 8 bytes, making the header 16.
    if (payload.size() + 8 > 0xFFFFFFFFu) w.u32(1).u32(type).u64(payload.size() + 16);
    else w.u32(std::uint32_t(payload.size() + 8)).u32(type);
    return w.bytes(payload).take();
}

Bytes box(std::uint32_t type, const std::vector<Bytes>& children) {
    Writer w;
    for (const Bytes& c : children) w.bytes(c);
    return box(type, w.take());
}

std::uint32_t readU32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}
std::uint64_t readU64(const std::uint8_t* at) { return std::uint64_t(readU32(at)) << 32 | readU32(at + 4); }
void writeU32(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v >> 24);
    at[1] = std::uint8_t(v >> 16);
    at[2] = std::uint8_t(v >> 8);
    at[3] = std::uint8_t(v);
}

std::optional<std::vector<Child>> children(const std::uint8_t* payload, std::size_t size) {
    std::vector<Child> list;
    std::size_t at = 0;
    while (at < size) {
        if (size - at < 8) return std::nullopt;
        std::uint64_t length = readU32(payload + at);
        std::size_t header = 8;
        if (length == 1) {
            if (size - at < 16) return std::nullopt;
            length = readU64(payload + at + 8);
            header = 16;
        } else if (length == 0) {
            length = size - at;
        }
        // A length shorter than its own header is refused, which also keeps the walk moving;
        // testing against size - at cannot overflow as at + length could.
        if (length < header || length > size - at) return std::nullopt;
        Child c;
        c.type = readU32(payload + at + 4);
        c.header = header;
        c.whole.assign(payload + at, payload + at + length);
        list.push_back(std::move(c));
        at += std::size_t(length);
    }
    return list;
}

const Child* find(const std::vector<Child>& list, std::uint32_t type) {
    // The first match wins; the pointer is into the list and dies with it.
    for (const Child& c : list)
        if (c.type == type) return &c;
    return nullptr;
}

}  // namespace quillaro::movieBox
