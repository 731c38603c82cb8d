#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillaro {

// The screen for the floating controller panel: off the cue display's screen whenever another
// screen exists, preferring the screen of the main window.
struct ControllerPlacement {
    std::uint32_t screen = 0;
    bool sharesCuelineScreen = false;

    ControllerPlacement(std::uint32_t cueline, std::optional<std::uint32_t> working,
                        const std::vector<std::uint32_t>& screens);

    bool operator==(const ControllerPlacement&) const = default;
};

}  // namespace quillaro
