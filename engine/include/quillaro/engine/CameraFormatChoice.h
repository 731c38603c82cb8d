#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "quillaro/engine/CameraFormat.h"

namespace quillaro {

// What a camera runs at after the choice, and what the feed publishes of it.
struct CameraFormatSelection {
    std::vector<CameraResolution> resolutions;  // largest first
    std::optional<std::size_t> format;          // index of the active format
    std::optional<Fraction> frameInterval;      // rate asked of the device, when one is set
    std::optional<CameraResolution> resolution;
    std::vector<std::int64_t> frameRates;       // offered by the active format, highest first
    std::optional<std::int64_t> frameRate;

    bool operator==(const CameraFormatSelection&) const = default;
};

struct CameraFormatChoice {
    CameraFormatChoice() = delete;

    // The active format and frame rate for the two preferences; a preference the camera does not
    // offer gets the nearest offered choice.
    static CameraFormatSelection choose(const std::vector<CameraFormat>& formats,
                                        const std::optional<CameraResolution>& preferredResolution,
                                        std::optional<std::int64_t> preferredFrameRate);
    // The rate to ask of a format: the chosen rate clamped into the range nearest to it; nothing
    // for a format without rates.
    static std::optional<Fraction> frameRate(const CameraFormat& format, std::optional<std::int64_t> preferred);
    // Whole frames per second of a rate; nothing unless it is positive and finite.
    static std::optional<std::int64_t> currentFrameRate(const std::optional<Fraction>& rate);
};

}  // namespace quillaro
