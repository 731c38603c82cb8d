#pragma once

#include <cstdint>
#include <optional>

#include "quillaro/display/DisplayScreen.h"

namespace quillaro {

class DisplaySystem;

// The controller panel's screen beside a cue window: the main screen unless the cue window is on
// it, else the first other screen, else the cue window's own (shared).
struct PanelScreen {
    DisplayScreen screen;
    bool sharesCuelineScreen = false;

    // None when no connected screen has the chosen identifier.
    static std::optional<PanelScreen> beside(const DisplaySystem& system, std::uint32_t cuelineDisplay);
};

}  // namespace quillaro
