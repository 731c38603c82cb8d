/*
 * Reads a display's maker, product, serial and name from the 128-byte EDID base block. Input that
 * is too short or lacks the fixed header gives nullopt, and this check comes first because the
 * reads after it rely on the length.
 */
#include "quillaro/display/Edid.h"

#include <algorithm>
#include <array>

namespace quillaro {

namespace {

constexpr std::array<std::uint8_t, 8> header{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::size_t baseBlock = 128;
constexpr std::size_t firstDescriptor = 54;
constexpr std::size_t descriptorSize = 18;
constexpr std::uint8_t productNameTag = 0xFC;

// The product name descriptor's text: up to 13 characters, ended by a line feed, padded with spaces.
std::string descriptorText(std::span<const std::uint8_t> text) {
    std::string out;
    for (std::uint8_t c : text) {
        if (c == 0x0A || c == 0x00) break;
        out.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

std::optional<Edid> Edid::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < baseBlock || !std::equal(header.begin(), header.end(), bytes.begin())) return std::nullopt;
    Edid edid;
    edid.vendor_ = std::uint32_t(bytes[8]) << 8 | bytes[9];
    // Three 5-bit letters, highest first, with 1 standing for A: 0x0443 splits into 1, 2, 3 and
    // gives "ABC".
    for (int shift : {10, 5, 0}) edid.manufacturer.push_back(char('@' + ((edid.vendor_ >> shift) & 0x1F)));
    // Product and serial are stored low byte first, unlike the vendor code above.
    edid.product = std::uint16_t(bytes[10] | bytes[11] << 8);
    edid.serial = std::uint32_t(bytes[12]) | std::uint32_t(bytes[13]) << 8 | std::uint32_t(bytes[14]) << 16 |
                  std::uint32_t(bytes[15]) << 24;
    // Visits offsets 54, 72, 90 and 108; the next, 126, would run past the block.
    for (std::size_t at = firstDescriptor; at + descriptorSize <= baseBlock; at += descriptorSize) {
        const auto d = bytes.subspan(at, descriptorSize);
        // A display descriptor, not a detailed timing, starts with a zero pixel clock.
        if (d[0] == 0 && d[1] == 0 && d[3] == productNameTag) {
            // Text starts at byte 5, leaving 13 bytes. The first name descriptor wins.
            edid.name = descriptorText(d.subspan(5));
            break;
        }
    }
    return edid;
}

}  // namespace quillaro
