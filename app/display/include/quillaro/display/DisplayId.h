#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "quillaro/display/Edid.h"

namespace quillaro {

// A screen's display identifier: a nonzero 32-bit hash of its output's name, its EDID's maker,
// product and serial numbers, and its X screen number. The same monitor on the same connector
// keeps it from one launch to the next; two screens of one name differ by their EDID or X screen.
std::uint32_t displayId(std::string_view output, const std::optional<Edid>& edid, int xScreen);

// Whether an output name is a laptop's own panel (eDP, LVDS, DSI).
bool isBuiltinOutput(std::string_view output);

}  // namespace quillaro
