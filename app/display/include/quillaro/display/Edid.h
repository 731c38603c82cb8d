#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quillaro {

// What a screen's EDID block tells about the monitor: its maker, product and serial numbers and
// the product name it gives itself.
struct Edid {
    std::string manufacturer;  // three capital letters, from bytes 8 and 9
    std::uint16_t product = 0;  // bytes 10 and 11, little-endian
    std::uint32_t serial = 0;   // bytes 12 to 15, little-endian
    std::string name;           // the display product name descriptor; empty without one

    // Bytes 8-9 as a big-endian number, and the product code.
    std::uint32_t vendorID() const { return vendor_; }
    std::uint32_t modelID() const { return product; }

    // The base block of an EDID: 128 bytes or more behind the fixed header; anything else is none.
    static std::optional<Edid> parse(std::span<const std::uint8_t> bytes);

    bool operator==(const Edid&) const = default;

private:
    std::uint32_t vendor_ = 0;
};

}  // namespace quillaro
