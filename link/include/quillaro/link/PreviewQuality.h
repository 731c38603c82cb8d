#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/RawValue.h"

namespace quillaro {

// The two sizes and bit rates of the phone's live preview.
enum class PreviewQuality { hd720, hd1080 };

std::string_view rawValue(PreviewQuality quality);
template <>
std::optional<PreviewQuality> fromRawValue<PreviewQuality>(std::string_view raw);
template <>
std::span<const PreviewQuality> allCases<PreviewQuality>();

// "720p", "1080p"
std::string title(PreviewQuality quality);
// Bits per second.
std::int64_t bitrate(PreviewQuality quality);
// The source scaled so that its shorter side is the quality's (720 or 1080), both sides even; a
// source no larger than that is kept as it is.
CameraResolution size(PreviewQuality quality, const CameraResolution& source);

}  // namespace quillaro

template <>
struct std::hash<quillaro::PreviewQuality> {
    std::size_t operator()(quillaro::PreviewQuality q) const noexcept {
        return std::hash<std::string_view>{}(quillaro::rawValue(q));
    }
};
