/*
 * Decides where reading appears: in the window without a display or on a built-in one, and in a
 * cueline only on a display the window is not on.
 */
#include "quillaro/core/ReadingPlacement.h"

namespace quillaro {

bool ReadingPlacement::inWindow(const std::optional<DisplayTarget>& presentedOn) {
    return !presentedOn || presentedOn->isBuiltin;
}

bool ReadingPlacement::opensCueline(const std::optional<DisplayTarget>& on, std::optional<std::uint32_t> windowOn,
                                    bool alreadyShowing) {
    if (!on || alreadyShowing) return false;
    return !windowOn || on->id != *windowOn;
}

}  // namespace quillaro
