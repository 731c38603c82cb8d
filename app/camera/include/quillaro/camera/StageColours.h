#pragma once

#include "quillaro/kit/AppPalette.h"

namespace quillaro {

// The stages are black in either appearance, so what is drawn on them is light in both.
namespace StageColours {

inline constexpr DynamicColour white = AppPalette::both({0xFFFFFF});
inline constexpr DynamicColour dimmed = AppPalette::both({0xFFFFFF, 0.7});
// Quiet texts and symbols on the black stage.
inline constexpr DynamicColour quiet = AppPalette::both({0xA5A5AB});

}  // namespace StageColours

}  // namespace quillaro
