#pragma once

#include "quillaro/kit/AppPalette.h"

namespace quillaro::TakeBarColours {

// The dark stages draw white on dark glass in either appearance.
inline constexpr DynamicColour white = AppPalette::dynamic(0xFFFFFF, 0xFFFFFF);
inline constexpr DynamicColour whiteSoft{0xFFFFFF, 0xFFFFFF, 0.6, 0.6};
inline constexpr DynamicColour whiteTrack{0xFFFFFF, 0xFFFFFF, 0.14, 0.14};

}  // namespace quillaro::TakeBarColours
