#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "quillaro/link/CameraCapabilities.h"
#include "quillaro/link/CameraSettings.h"

namespace quillaro::test {

// Camera values for tests: a phone whose wide lens films 1080p and 4K in HEVC (SDR and HDR)
// and H.264 SDR, and the settings it films with by default.
inline CameraSettings phoneSettings(CameraResolution resolution = {1920, 1080}, std::int64_t frameRate = 30,
                                    VideoFormat format = VideoFormat::hevc, ColourMode colour = ColourMode::sdr) {
    return {CameraLens::wide,       resolution, frameRate, format, colour, Stabilisation::standard,
            ExposureSetting::automatic(), FocusSetting::automatic, WhiteBalanceSetting::automatic(), true};
}

inline CameraCapabilities phoneCapabilities(ClosedRange<std::int64_t> kelvin = {2500, 9000}) {
    const std::vector<VideoEncoding> encodings{
        {VideoFormat::hevc, ColourMode::sdr}, {VideoFormat::hevc, ColourMode::hdr}, {VideoFormat::h264, ColourMode::sdr}};
    std::vector<CaptureMode> modes;
    for (const CameraResolution size : {CameraResolution{1920, 1080}, CameraResolution{3840, 2160}})
        for (const std::int64_t rate : {24, 30, 60}) modes.push_back({size, rate, encodings});
    return {{{CameraLens::wide, std::move(modes)}},
            {Stabilisation::off, Stabilisation::standard, Stabilisation::cinematic},
            {-2.0, 2.0},
            kelvin};
}

}  // namespace quillaro::test
