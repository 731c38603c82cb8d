#pragma once

#include "quillaro/core/RGBA.h"

namespace quillaro {

struct EyeLineColour {
    EyeLineColour() = delete;

    // The candidate when its contrast with the background is at least 3, else opaque white or black,
    // whichever stands out more (a tie gives black).
    static RGBA automatic(const RGBA& background, const RGBA& current);
};

}  // namespace quillaro
