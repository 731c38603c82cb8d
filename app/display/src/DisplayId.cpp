/*
 * Derives a number for a display from its output name, EDID and X screen, and tells built-in
 * panels by output name. The number depends on the order and width of what is hashed, so changing
 * either gives displays new ids.
 */
#include "quillaro/display/DisplayId.h"

#include <array>
#include <cctype>

namespace quillaro {

namespace {

// FNV-1a: fixed across builds and processes, unlike std::hash.
class Fnv1a {
public:
    void bytes(std::string_view data) {
        for (unsigned char c : data) {
            hash_ ^= c;
            hash_ *= 16777619u;
        }
    }
    void number(std::uint32_t value) {
        // Shifts fix the byte order, low byte first, whatever the host's own order.
        const char b[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        bytes({b, 4});
    }
    std::uint32_t value() const { return hash_; }

private:
    std::uint32_t hash_ = 2166136261u;
};

}  // namespace

std::uint32_t displayId(std::string_view output, const std::optional<Edid>& edid, int xScreen) {
    Fnv1a h;
    // The length goes in first so that the end of the name is unambiguous in the hashed bytes.
    h.number(std::uint32_t(output.size()));
    h.bytes(output);
    h.number(edid ? 1 : 0);
    if (edid) {
        h.bytes(edid->manufacturer);
        h.number(edid->product);
        h.number(edid->serial);
    }
    h.number(std::uint32_t(xScreen));
    // Zero is never returned; a hash of 0 becomes 1.
    return h.value() == 0 ? 1 : h.value();
}

bool isBuiltinOutput(std::string_view output) {
    constexpr std::array<std::string_view, 3> panels{"edp", "lvds", "dsi"};
    for (std::string_view panel : panels) {
        if (output.size() < panel.size()) continue;
        bool same = true;
        // Compares just the leading letters, ignoring case, so "eDP-1" matches "edp".
        for (std::size_t i = 0; i < panel.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(output[i])) == panel[i];
        if (same) return true;
    }
    return false;
}

}  // namespace quillaro
