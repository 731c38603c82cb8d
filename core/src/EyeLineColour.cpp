/*
 * Keeps the current colour if its contrast with the background is at least 3, else returns white
 * or black, whichever contrasts more.
 */
#include "quillaro/core/EyeLineColour.h"

namespace quillaro {

RGBA EyeLineColour::automatic(const RGBA& background, const RGBA& current) {
    if (current.contrast(background) >= 3.0) return current;
    const double l = background.luminance();
    const double white = 1.05 / (l + 0.05);
    const double black = (l + 0.05) / 0.05;
    return white > black ? RGBA(1, 1, 1, 1) : RGBA(0, 0, 0, 1);
}

}  // namespace quillaro
