/*
 * Chooses between sharing a recording as it is, with or without its sound, and sharing a
 * compatible h264 copy.
 */
#include "quillaro/link/ShareCopy.h"

namespace quillaro {

ShareCopy ShareCopy::original(bool silenced) {
    if (silenced) return {Silenced{}};
    return {Original{}};
}

ShareCopy ShareCopy::choice(const CameraSettings& settings, std::optional<std::int64_t> byteCount, bool silenced) {
    // An unknown byte count does not rule the original out, and a size equal to the limit still
    // fits.
    const bool originalFits = settings.colour == ColourMode::sdr && settings.format != VideoFormat::proRes &&
                              (!byteCount || *byteCount <= largestOriginal);
    if (originalFits) return original(silenced);
    return {Compatible{settings.resolution.height <= 720 ? Preset::h264At720p : Preset::h264At1080p}};
}

}  // namespace quillaro
