#pragma once

#include <string>

#include "quillaro/core/CameraResolution.h"
#include "quillaro/link/CameraSettings.h"

namespace quillaro {

// "720p", "1080p" and "4K" for exactly those landscape sizes; any other size "1440×1080".
std::string shortTitle(const CameraResolution& resolution);

// The display titles of the phone camera's choices.
std::string title(VideoFormat format);           // "HEVC", "H.264", "ProRes"
std::string title(ColourMode colour);            // "SDR", "HDR", "Log"
std::string title(Stabilisation stabilisation);  // "Off", "Standard", "Cinematic"
std::string title(CameraLens lens);              // "0.5×", "1×", "Telephoto", "Front"
std::string title(FocusSetting focus);           // "Auto", "Follow face", "Locked"

}  // namespace quillaro
