#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <vector>

#include "quillaro/link/CameraCapabilities.h"

namespace quillaro {

// One camera format of a lens as the phone's camera reports it.
struct CaptureFormat {
    CameraResolution resolution;
    std::vector<ClosedRange<double>> frameRateRanges;  // frames per second
    std::set<ColourMode> colours;
    bool proRes = false;

    // HEVC and H.264 in SDR always, HEVC HDR with HDR, and ProRes in each colour held when the
    // format records ProRes.
    std::vector<VideoEncoding> encodings() const;
    bool operator==(const CaptureFormat&) const = default;
};

// How the phone turns one lens's formats into the capture modes it reports.
namespace CaptureModes {

// The only sizes ever offered: 4K, 1080p and 720p, in that order.
const std::vector<CameraResolution>& videoSizes();

// The modes of the offered sizes, largest size first and each size's whole rates ascending;
// each mode's encodings are those of the formats that offer its rate, in input order, once each.
std::vector<CaptureMode> from(const std::vector<CaptureFormat>& formats);

}  // namespace CaptureModes

}  // namespace quillaro

template <>
struct std::hash<quillaro::CaptureFormat> {
    std::size_t operator()(const quillaro::CaptureFormat& f) const noexcept;
};
