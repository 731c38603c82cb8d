#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/FrameRateChoice.h"

namespace quillaro {

// A frame rate as the device states it, say 30000/1001.
struct Fraction {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;

    double value() const { return denominator == 0 ? 0 : double(numerator) / double(denominator); }
    bool operator==(const Fraction&) const = default;
};

// One frame-rate range of a format: a single rate has equal ends.
struct FrameRateSpan {
    Fraction lowest;
    Fraction highest;

    FrameRateRange range() const { return {lowest.value(), highest.value()}; }
    bool operator==(const FrameRateSpan&) const = default;
};

// One format a camera offers: its picture size, the frame rates it runs at, and the media type
// (and pixel format, for raw video) that asks the device for it.
struct CameraFormat {
    CameraResolution resolution;
    std::vector<FrameRateSpan> rates;
    std::string media = "video/x-raw";  // or "image/jpeg"
    std::string pixelFormat;            // "YUY2", "NV12", ...; empty when any will do

    std::vector<FrameRateRange> ranges() const;
    CameraFormatOption option() const;  // the highest rate it reaches, 0 without rates

    bool operator==(const CameraFormat&) const = default;
};

}  // namespace quillaro
