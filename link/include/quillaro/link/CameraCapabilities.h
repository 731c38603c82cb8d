#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "quillaro/link/CameraSettings.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

// The bounds of a closed range, lower not above upper. JSON [lower, upper].
template <class T>
struct ClosedRange {
    T lower{};
    T upper{};

    bool contains(T value) const { return lower <= value && value <= upper; }
    T clamped(T value) const { return value < lower ? lower : (upper < value ? upper : value); }
    bool operator==(const ClosedRange&) const = default;
};

// One format and colour combination a capture mode can record.
struct VideoEncoding {
    VideoFormat format;
    ColourMode colour;

    Json toJson() const;
    static VideoEncoding fromJson(const Json& json);
    bool operator==(const VideoEncoding&) const = default;
};

// A picture size and frame rate of one lens, with the encodings it records in the phone's order.
struct CaptureMode {
    CameraResolution resolution;
    std::int64_t frameRate;
    std::vector<VideoEncoding> encodings;

    Json toJson() const;
    static CaptureMode fromJson(const Json& json);
    bool operator==(const CaptureMode&) const = default;
};

// A lens and its capture modes; a lens without modes counts as not offered.
struct LensCapabilities {
    CameraLens lens;
    std::vector<CaptureMode> modes;

    Json toJson() const;
    static LensCapabilities fromJson(const Json& json);
    bool operator==(const LensCapabilities&) const = default;
};

// What the phone camera offers, in the phone's order; nothing here is sorted or checked beyond
// its JSON form.
struct CameraCapabilities {
    std::vector<LensCapabilities> lenses;
    std::vector<Stabilisation> stabilisation;
    ClosedRange<double> exposureBias;
    ClosedRange<std::int64_t> kelvin;

    // {"lenses", "stabilisation", "exposureBias", "kelvin"}, every key required; a raw string
    // the computer does not know or a range whose lower bound is above its upper one makes the
    // whole value unreadable (JsonError).
    Json toJson() const;
    static CameraCapabilities fromJson(const Json& json);
    bool operator==(const CameraCapabilities&) const = default;
};

}  // namespace quillaro

template <class T>
struct std::hash<quillaro::ClosedRange<T>> {
    std::size_t operator()(const quillaro::ClosedRange<T>& r) const noexcept;
};
template <>
struct std::hash<quillaro::VideoEncoding> {
    std::size_t operator()(const quillaro::VideoEncoding& e) const noexcept;
};
template <>
struct std::hash<quillaro::CaptureMode> {
    std::size_t operator()(const quillaro::CaptureMode& m) const noexcept;
};
template <>
struct std::hash<quillaro::LensCapabilities> {
    std::size_t operator()(const quillaro::LensCapabilities& l) const noexcept;
};
template <>
struct std::hash<quillaro::CameraCapabilities> {
    std::size_t operator()(const quillaro::CameraCapabilities& c) const noexcept;
};

#include "quillaro/platform/Hash.h"

template <class T>
std::size_t std::hash<quillaro::ClosedRange<T>>::operator()(const quillaro::ClosedRange<T>& r) const noexcept {
    return quillaro::hashOf(r.lower, r.upper);
}
