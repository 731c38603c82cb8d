/*
 * Turns camera settings into the short texts shown for them, using the enum value or the
 * resolution alone and keeping no state. The switches have no default, so a compiler that checks
 * enum switches can point out a case added without a title; a value outside the listed cases falls
 * through to the empty string.
 */
#include "quillaro/link/CameraTitles.h"

#include "Decimal.h"

namespace quillaro {

std::string shortTitle(const CameraResolution& resolution) {
    if (resolution.width == 1280 && resolution.height == 720) return "720p";
    if (resolution.width == 1920 && resolution.height == 1080) return "1080p";
    if (resolution.width == 3840 && resolution.height == 2160) return "4K";
    // Both sides must match exactly for a named size, so 1080 by 1920 is not "1080p" but comes out
    // here as "1080×1920". decimal keeps the digits free of locale grouping.
    return decimal(resolution.width) + "\u00D7" + decimal(resolution.height);
}

std::string title(VideoFormat format) {
    switch (format) {
        case VideoFormat::hevc: return "HEVC";
        case VideoFormat::h264: return "H.264";
        case VideoFormat::proRes: return "ProRes";
    }
    return "";
}

std::string title(ColourMode colour) {
    switch (colour) {
        case ColourMode::sdr: return "SDR";
        case ColourMode::hdr: return "HDR";
        case ColourMode::log: return "Log";
    }
    return "";
}

std::string title(Stabilisation stabilisation) {
    switch (stabilisation) {
        case Stabilisation::off: return "Off";
        case Stabilisation::standard: return "Standard";
        case Stabilisation::cinematic: return "Cinematic";
    }
    return "";
}

std::string title(CameraLens lens) {
    switch (lens) {
        case CameraLens::ultraWide: return "0.5\u00D7";
        case CameraLens::wide: return "1\u00D7";
        case CameraLens::telephoto: return "Telephoto";
        case CameraLens::front: return "Front";
    }
    return "";
}

std::string title(FocusSetting focus) {
    switch (focus) {
        case FocusSetting::automatic: return "Auto";
        case FocusSetting::face: return "Follow face";
        case FocusSetting::locked: return "Locked";
    }
    return "";
}

}  // namespace quillaro
