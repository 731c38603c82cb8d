#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "quillaro/link/CameraCapabilities.h"
#include "quillaro/link/CameraSettings.h"

namespace quillaro {

// What the user may pick for the phone camera, and the supported settings nearest to a wish.
struct SettingsChoice {
    SettingsChoice() = delete;

    // The choices for the current settings; each list after the lenses depends on the choices
    // before it. The settings themselves are not corrected: a resolution the lens in use lacks
    // leaves frame rates, formats and colours empty.
    struct Offered {
        std::vector<CameraLens> lenses;                // offered lenses, in the phone's order
        std::vector<CameraResolution> resolutions;     // of the lens in use, largest first
        std::vector<std::int64_t> frameRates;          // at the current resolution, lowest first
        std::vector<VideoFormat> formats;              // of the current capture mode
        std::vector<ColourMode> colours;               // of that mode in the current format
        std::vector<Stabilisation> stabilisation;      // the phone's, as listed

        Offered() = default;
        Offered(const CameraSettings& settings, const CameraCapabilities& capabilities);
        bool operator==(const Offered&) const = default;
    };

    // The supported settings nearest to `wanted`: the wanted lens (else wide, else the first
    // offered), the nearest pixel count, the nearest frame rate, the wanted format before the
    // wanted colour, and bias and temperature clamped to their ranges. Nothing when no lens has
    // a mode or the chosen mode lists no encoding.
    static std::optional<CameraSettings> closestSupported(const CameraSettings& wanted,
                                                          const CameraCapabilities& capabilities);
};

}  // namespace quillaro
