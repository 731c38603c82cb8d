#pragma once

#include <bit>
#include <cstdint>
#include <span>

#include "quillaro/platform/Bytes.h"

namespace quillaro::bigEndian {

// Network-order numbers in the link's binary records (file chunks, preview packets).

template <class Unsigned>
void append(Bytes& out, Unsigned value) {
    for (int shift = 8 * (static_cast<int>(sizeof(Unsigned)) - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The number at the front of `bytes`, which holds at least sizeof(Unsigned) bytes.
template <class Unsigned>
Unsigned read(std::span<const std::uint8_t> bytes) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) value = static_cast<Unsigned>(value << 8 | bytes[i]);
    return value;
}

inline void appendDouble(Bytes& out, double value) {
    append(out, std::bit_cast<std::uint64_t>(value));
}

inline double readDouble(std::span<const std::uint8_t> bytes) {
    return std::bit_cast<double>(read<std::uint64_t>(bytes));
}

}  // namespace quillaro::bigEndian
