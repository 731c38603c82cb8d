#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/CameraSettings.h"
#include "quillaro/link/QuickSettings.h"

namespace quillaro {

// The phone camera's exposure at the moment.
struct LiveExposure {
    double shutterSeconds = 0;
    double iso = 0;

    bool operator==(const LiveExposure&) const = default;
};

// One cell of the settings strip: its upper-case label, the value under it, whether the setting
// is away from its automatic or standard state, and the quick menu it opens.
struct StripCell {
    std::string label;
    std::string value;
    bool isEngaged = false;
    QuickSetting opens = QuickSetting::resolution;

    bool operator==(const StripCell&) const = default;
};

// The compact texts that sum up the phone camera's state.
namespace SettingsStrip {

// RES, FPS, CODEC, COLOUR, SHUTTER, ISO, WB and EV; "–" for readings not known.
std::vector<StripCell> cells(const CameraSettings& settings, const std::optional<LiveExposure>& live);
// "STAB STANDARD · AF AUTO · AE AUTO", with " · SOUND OFF" when the phone records no sound.
std::string modes(const CameraSettings& settings);

// An exposure bias with one decimal: "+0.3", "−0.7" (U+2212), and "0.0" without a sign.
std::string bias(double value);
// "1/48" below a second, "3s" from one second on; "–" (U+2013) for no positive time.
std::string shutter(double seconds);
// "400"; "–" for no positive sensitivity.
std::string iso(double value);
// The recording time and battery left, "1 h 5 min · 80%"; either may be missing, both give "".
std::string remaining(std::optional<std::int64_t> secondsLeft, std::optional<double> battery);
// "Under 1 min", "59 min", "2 h 1 min"
std::string timeLeft(std::int64_t seconds);

}  // namespace SettingsStrip

}  // namespace quillaro
