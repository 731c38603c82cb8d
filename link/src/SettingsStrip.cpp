/*
 * Formats camera settings and live exposure as the short texts of a status strip. cells() pairs
 * its texts with the quick setting they belong to and takes its exposure figures from bias(),
 * shutter() and iso(). modes() joins further settings into one line, and remaining() joins
 * recording time and battery.
 */
#include "quillaro/link/SettingsStrip.h"

#include <cmath>

#include "Decimal.h"
#include "quillaro/link/CameraTitles.h"

namespace quillaro {

namespace SettingsStrip {

namespace {

constexpr const char* notAvailable = "\u2013";

// Changes ASCII letters only, so the bytes of multi-byte characters pass through untouched.
std::string upper(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string focusWord(FocusSetting focus) {
    switch (focus) {
        case FocusSetting::automatic: return "AUTO";
        case FocusSetting::face: return "FACE";
        case FocusSetting::locked: return "LOCK";
    }
    return "";
}

}  // namespace

// The flag in third place is set for a locked exposure, a fixed white balance or a colour other
// than sdr. SHUTTER, ISO and EV share the exposure setting; the first two need a live reading and
// show the dash without one.
std::vector<StripCell> cells(const CameraSettings& settings, const std::optional<LiveExposure>& live) {
    const bool locked = !settings.exposure.isAuto();
    const auto kelvin = settings.whiteBalance.kelvin();
    return {
        {"RES", shortTitle(settings.resolution), false, QuickSetting::resolution},
        {"FPS", decimal(settings.frameRate), false, QuickSetting::frameRate},
        {"CODEC", title(settings.format), false, QuickSetting::format},
        {"COLOUR", title(settings.colour), settings.colour != ColourMode::sdr, QuickSetting::colour},
        {"SHUTTER", live ? shutter(live->shutterSeconds) : notAvailable, locked, QuickSetting::exposure},
        {"ISO", live ? iso(live->iso) : notAvailable, locked, QuickSetting::exposure},
        {"WB", kelvin ? decimal(*kelvin) + "K" : "AWB", kelvin.has_value(), QuickSetting::whiteBalance},
        {"EV", bias(settings.exposure.bias().value_or(0.0)), locked, QuickSetting::exposure},
    };
}

std::string modes(const CameraSettings& settings) {
    std::string line = "STAB " + upper(title(settings.stabilisation));
    line += " \u00B7 AF " + focusWord(settings.focus);
    line += settings.exposure.isAuto() ? " \u00B7 AE AUTO" : " \u00B7 AE LOCK";
    if (!settings.recordsSound) line += " \u00B7 SOUND OFF";
    return line;
}

std::string bias(double value) {
    const std::string magnitude = fixed(std::abs(value), 1);
    // Compared after formatting, so a bias too small to show gets no sign.
    if (magnitude == "0.0") return magnitude;
    return (value > 0 ? "+" : "\u2212") + magnitude;
}

std::string shutter(double seconds) {
    // Stops NaN, infinity, zero and negative values before the division below.
    if (!std::isfinite(seconds) || !(seconds > 0)) return notAvailable;
    if (seconds >= 1) return rounded(seconds) + "s";
    // An exposure of 0.004 seconds gives 1/250.
    return "1/" + rounded(1 / seconds);
}

std::string iso(double value) {
    if (!std::isfinite(value) || !(value > 0)) return notAvailable;
    return rounded(value);
}

std::string remaining(std::optional<std::int64_t> secondsLeft, std::optional<double> battery) {
    std::string line;
    if (secondsLeft) line = timeLeft(*secondsLeft);
    if (battery) {
        if (!line.empty()) line += " · ";
        // The battery arrives as a fraction: 0.83 shows as 83%.
        line += rounded(*battery * 100) + "%";
    }
    return line;
}

std::string timeLeft(std::int64_t seconds) {
    if (seconds < 60) return "Under 1 min";
    if (seconds < 3600) return decimal(seconds / 60) + " min";
    // Leftover seconds are dropped: 3725 gives 1 h 2 min, since 3725 % 3600 is 125 and 125 / 60 is
    // 2.
    return decimal(seconds / 3600) + " h " + decimal(seconds % 3600 / 60) + " min";
}

}  // namespace SettingsStrip

}  // namespace quillaro
