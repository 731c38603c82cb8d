#pragma once

#include <cstdint>
#include <optional>

#include "quillaro/core/DisplaySelector.h"

namespace quillaro {

// Whether reading happens in the main window or in a cue-display window of its own.
struct ReadingPlacement {
    ReadingPlacement() = delete;

    // In the main window when no display is given or the display is the built-in one.
    static bool inWindow(const std::optional<DisplayTarget>& presentedOn);
    // Open the cue-display window for a target display other than the main window's, unless it is
    // already showing.
    static bool opensCueline(const std::optional<DisplayTarget>& on, std::optional<std::uint32_t> windowOn,
                             bool alreadyShowing);
};

}  // namespace quillaro
